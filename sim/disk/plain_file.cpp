/*
 * Wraps one POSIX descriptor for the program's open file. Reads and writes move bytes between it
 * and the variable memory at the descriptor's current offset, never past the bank's end. A write
 * that extends the file claims the growth from the drive budget before any byte goes out, using
 * root_ and path_ kept from open.
 */
#include "sim/disk/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "model/vars/var_bank.h"
#include "platform/files/confined_folder.h"
#include "sim/disk/drive_budget.h"
#include "sim/disk/transfer.h"

namespace qv::sim {
namespace {

std::size_t bytesToBankEnd(std::uint16_t address, std::uint32_t length)
{
    // Caps length at what lies between address and the bank's end.
    return static_cast<std::size_t>(std::min<std::int64_t>(length, kVarMemSize - address));
}

} // namespace

void PlainFile::open(const ConfinedFolder& folder, const std::filesystem::path& path)
{
    close();
    // A failed open leaves -1 here, which every other call checks.
    fd_ = folder.openFile(path, O_RDWR).release();
    // Kept for the budget claims in write.
    root_ = folder.root();
    path_ = path;
}

void PlainFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void PlainFile::seek(std::uint32_t offset)
{
    // The result is ignored; a failed lseek leaves the offset where it was.
    if (fd_ >= 0)
        ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET);
}

std::optional<std::uint32_t> PlainFile::size() const
{
    struct stat st{};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return std::nullopt;
    // Sizes above 0xFFFFFFFF are reported as 0xFFFFFFFF.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), 0xFFFFFFFFu));
}

void PlainFile::write(const VarBank& memory, std::uint16_t address, std::uint32_t length)
{
    std::vector<std::uint8_t> bytes(bytesToBankEnd(address, length));
    if (fd_ < 0 || bytes.empty() || !memory.readBytes(address, bytes))
        return;
    if (budget_) {
        struct stat st{};
        // Offset plus length is where the file would end; only the part past its size is claimed,
        // e.g. offset 90, 20 bytes, size 100 claims 10.
        const off_t at = ::lseek(fd_, 0, SEEK_CUR);
        if (at < 0 || ::fstat(fd_, &st) != 0)
            return;
        const auto end = static_cast<std::uint64_t>(at) + bytes.size();
        const auto size = static_cast<std::uint64_t>(st.st_size);
        if (end > size && !budget_->claim(root_, path_, end - size))
            return;
    }
    // transferAll repeats the write until every byte is written; its count is not checked here.
    transferAll(bytes.size(), [&](std::size_t done) { return ::write(fd_, bytes.data() + done, bytes.size() - done); });
}

void PlainFile::read(VarBank& memory, std::uint16_t address, std::uint32_t length)
{
    std::vector<std::uint8_t> bytes(bytesToBankEnd(address, length));
    if (fd_ < 0 || bytes.empty())
        return;
    const std::size_t done =
        transferAll(bytes.size(), [&](std::size_t at) { return ::read(fd_, bytes.data() + at, bytes.size() - at); });
    // Only bytes actually read reach memory; a read at the file's end leaves memory untouched.
    if (done > 0)
        (void)memory.writeBytes(address, std::span<const std::uint8_t>(bytes.data(), done)); // ends at the bank's end
}

} // namespace qv::sim
