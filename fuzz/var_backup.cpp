// The variable backup file: what imports exports again, and reads back the same.
#include "fuzz/fuzz_target.h"
#include "model/document/draw_doc.h"
#include "config/backup/var_backup.h"

namespace qv::fuzz {

void RunOne(const std::uint8_t* data, std::size_t size)
{
    const Result<HmiVarTable> table = ParseHmiVarBackup(asText(data, size));
    if (!table) {
        // A refusal must carry a message; nothing else is checked for it.
        require(!table.Message().empty(), "a refused backup gives no reason");
        return;
    }
    const Result<std::string> bytes = FormatHmiVarBackup(*table);
    require(bytes.Ok(), "an imported table cannot be exported");
    const Result<HmiVarTable> back = ParseHmiVarBackup(*bytes);
    require(back.Ok(), "an exported table does not import");
    // The second export is compared with the first, never with the input, so any accepted spelling
    // passes as long as exporting stays stable after one round trip.
    const Result<std::string> again = FormatHmiVarBackup(*back);
    require(again.Ok() && *again == *bytes, "export, import, export differ");
}

} // namespace qv::fuzz
