/*
 * Holds the three simulated sound drives and turns drive-letter file names into host paths below
 * the project folder through the stored-path resolver. The voice library and wave cache paths come
 * from the same drive records.
 */
#include "sim/sound_service/sound_drives.h"

#include "platform/files/stored_path.h"
#include "platform/text/gbk.h"

#include <array>

namespace qv::sim {
namespace {

// The letters are distinct, so the first match in the scan is the only match.
constexpr std::array kDrives{
    SoundDrive{'U', "UsbDisk", "temp\\UsbDiskTemp"},
    SoundDrive{'S', "SDCard", "temp\\SDCardTemp"},
    SoundDrive{'F', "FDisk", "temp\\FDiskTemp"},
};

constexpr std::size_t kMinName = 4;
constexpr std::size_t kMaxName = 15;

} // namespace

const SoundDrive* SoundDriveOf(char letter)
{
    // 'A' is folded to 'S' before the scan, so an "A:\" name lands in the SD card folder.
    if (letter == 'A')
        letter = 'S';
    for (const SoundDrive& drive : kDrives)
        if (drive.letter == letter)
            return &drive;
    return nullptr;
}

std::string UpperCaseSoundName(const std::string& name)
{
    std::string out = name;
    // Stepping by the GBK character length keeps i on lead bytes, so a trail byte that happens to
    // lie in 'a'..'z' is never changed.
    for (std::size_t i = 0; i < out.size(); i += gbkCharLength(out, i))
        if (out[i] >= 'a' && out[i] <= 'z')
            out[i] = static_cast<char>(out[i] - 'a' + 'A');
    return out;
}

std::optional<std::filesystem::path> MapSoundPath(const std::filesystem::path& projectFolder, const std::string& name)
{
    // The length test comes first, so name[1] and name[2] are in range. For example, "U:\A" (4
    // bytes) passes, and "U:A.WAV" fails at name[2].
    if (name.size() < kMinName || name.size() > kMaxName || name[1] != ':' || name[2] != '\\')
        return std::nullopt;
    const SoundDrive* drive = SoundDriveOf(name[0]);
    if (!drive)
        return std::nullopt;
    // For example, "U:\MUSIC\A.WAV" becomes "UsbDisk\MUSIC\A.WAV", resolved below the project
    // folder.
    return resolveStoredPath(projectFolder, std::string(drive->folder) + '\\' + name.substr(3));
}

std::optional<std::filesystem::path> VoiceLibraryPath(const std::filesystem::path& projectFolder, const SoundDrive& drive)
{
    return resolveStoredPath(projectFolder, std::string(drive.folder) + '\\' + kVoiceLibraryName);
}

std::optional<std::filesystem::path> VoiceCachePath(const std::filesystem::path& projectFolder, const SoundDrive& drive)
{
    return resolveStoredPath(projectFolder, drive.cacheFolder);
}

} // namespace qv::sim
