// The saved-variables file "VarToFlash.vtf": load, save and clear on whatever it holds.
#include "fuzz/fuzz_folder.h"
#include "fuzz/fuzz_target.h"
#include "model/vars/var_bank.h"
#include "sim/vtf/saved_vars.h"

#include <fstream>
#include <memory>

namespace qv::fuzz {

void RunOne(const std::uint8_t* data, std::size_t size)
{
    static ScratchCleanup cleanup;
    const auto project = scratchFolder();
    std::filesystem::create_directories(project / "NandFlash");
    std::ofstream(project / "NandFlash" / "VarToFlash.vtf", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto shown = std::make_unique<VarBank>(), live = std::make_unique<VarBank>();
    const int slot = size > 0 ? data[0] % 32 : 0;
    // Any outcome will do for these: only a crash or a broken file counts.
    (void)LoadVarToFlash(project, slot, *shown, *live);
    (void)SaveVarToFlash(project, slot, 100, 40, *live);
    (void)ClearVarToFlashSlot(project, (slot + 1) % 31);
    // A slot cleared and claimed again with another length: placed among what the file holds,
    // and a save taken must load again.
    const int again = slot % 31;
    const std::int64_t length = size > 1 ? 1 + data[1] * 97 : 300;
    if (ClearVarToFlashSlot(project, again) && SaveVarToFlash(project, again, 0x200, length, *live))
        require(LoadVarToFlash(project, again, *shown, *live), "a saved range cannot be loaded again");
}

} // namespace qv::fuzz
