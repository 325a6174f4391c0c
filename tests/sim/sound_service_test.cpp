/*
 * Drives the sound service through panel service calls built by SoundServiceFixture. Each test
 * writes a name or text into the fixture's variable memory, calls Sound with a sub-code and that
 * address, then checks the returned CmdAdr1, what the recording player was handed and the cache
 * folders under the project's temp directory. Sub-code 1 plays a file by drive letter, 2 stops, 3
 * reports progress, 4 sets the volume, 5 speaks text, 6 speaks a number and 7 selects a voice
 * library. Speaking needs a selected library, and the playlist it builds is stepped with
 * AdvancePlaylist, which SpokenPieces repeats to the end.
 */
#include "sim/sound_service/sound_service.h"
#include "tests/sim/sound_fixture.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using sim::kYykHanziEntries;

// The digits' entries follow the Hanzi entries, so '3' maps to kYykHanziEntries + 3; this is used
// only with digits.
int AsciiEntry(char c) { return kYykHanziEntries + (c - '0'); }

TEST_F(SoundServiceFixture, SpeaksTheCachedWaveOfEachCharacterInTurn)
{
    WriteLibrary(LibraryOn("UsbDisk"));
    EXPECT_EQ(SelectLibrary("u:\\sound.yyk"), 1);
    // A successful selection writes the upper-cased name back over the lower-case one at 0x100.
    EXPECT_EQ(TextAt(0x100), "U:\\SOUND.YYK"); // folded in the program's memory
    PutText(0x200, "12");
    EXPECT_EQ(Sound(5, 0x200), 1);
    EXPECT_TRUE(service.PlaylistActive());
    EXPECT_EQ(Sound(3), 0);
    service.AdvancePlaylist();
    EXPECT_EQ(Sound(3), 33); // piece 1 of 2
    EXPECT_EQ(SpokenPieces(), (std::vector<std::string>{"1", "2"}));
    ASSERT_EQ(player.played.size(), 2u);
    for (int i : {0, 1}) {
        // Each piece must carry the exact bytes the library holds for that digit's entry, so the
        // played wave comes from the library.
        const auto wave = EntryWave(AsciiEntry(static_cast<char>('1' + i)));
        EXPECT_EQ(player.played[static_cast<std::size_t>(i)].bytes, std::string(wave.begin(), wave.end()));
    }
    // Cached waves are extracted under temp/UsbDiskTemp, one file per character, named by that
    // character.
    EXPECT_EQ(player.played[0].file.parent_path(), project.path() / "temp" / "UsbDiskTemp");
    EXPECT_FALSE(service.PlaylistActive());
}

TEST_F(SoundServiceFixture, CharactersWithoutAnEntrySpeakNothing)
{
    WriteLibrary(LibraryOn("UsbDisk"));
    ASSERT_EQ(SelectLibrary("U:\\SOUND.YYK"), 1);
    // '~', 0x7F, 0x85 'a' (one two-byte character), 0x81 0x40, then 3 and 一.
    PutText(0x200, std::string("~\x7F\x85" "a\x81\x40" "3") + "一");
    // Only '3' and 一 have entries, so exactly two pieces are played and the other characters are
    // skipped.
    EXPECT_EQ(Sound(5, 0x200), 1);
    EXPECT_EQ(SpokenPieces(), (std::vector<std::string>{"3", Utf8(u8"一")}));
}

TEST_F(SoundServiceFixture, AWaveOutsideTheLibraryIsNotCached)
{
    WriteLibrary(LibraryOn("SDCard"));
    // Each index entry is 8 bytes at kYykIndexOffset: a little-endian 32-bit offset, then the
    // length in byte 4. For a 1000-byte file, '5' gets offset 992 and length 16, so its wave would
    // end at byte 1008.
    auto bytes = ReadBytes(LibraryOn("SDCard"));
    const auto entry = static_cast<std::size_t>(AsciiEntry('5'));
    const auto size = static_cast<std::uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) // '5' claims 16 bytes from 8 before the end
        bytes[sim::kYykIndexOffset + entry * 8 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((size - 8) >> (8 * i));
    bytes[sim::kYykIndexOffset + entry * 8 + 4] = 16;
    WriteBytes(LibraryOn("SDCard"), bytes);
    // Drive A: resolves to the SDCard folder, as the name read back shows.
    ASSERT_EQ(SelectLibrary("A:\\SOUND.YYK"), 1);
    EXPECT_EQ(service.LibraryName()[0], 'S');
    PutText(0x200, "454");
    EXPECT_EQ(Sound(5, 0x200), 1);
    // '5' is skipped but both 4s are spoken, and no cache file is left for '5'.
    EXPECT_EQ(SpokenPieces(), (std::vector<std::string>{"4", "4"}));
    EXPECT_FALSE(std::filesystem::exists(project.path() / "temp" / "SDCardTemp" / "5"));
}

TEST_F(SoundServiceFixture, AtMostThreeThousandCharactersAreSpoken)
{
    WriteLibrary(LibraryOn("FDisk"));
    ASSERT_EQ(SelectLibrary("F:\\SOUND.YYK"), 1);
    std::string text;
    // 1750 pairs make 3500 characters, more than the limit, so only kMaxSpokenCharacters pieces
    // may be played.
    for (int i = 0; i < 1750; ++i)
        text += "7一";
    PutText(0x1000, text);
    EXPECT_EQ(Sound(5, 0x1000), 1);
    EXPECT_EQ(SpokenPieces().size(), sim::kMaxSpokenCharacters);
}

TEST_F(SoundServiceFixture, NumbersAreSpokenInWords)
{
    WriteLibrary(LibraryOn("UsbDisk"));
    ASSERT_EQ(SelectLibrary("U:\\SOUND.YYK"), 1);
    // The value sits as 32 bits at 0x300, passed as P2 = 0x0300; with P1 = 1 the stored -5 comes
    // out as minus, zero, point, five, that is -0.5.
    EXPECT_TRUE(memory.write(0x300, 4, static_cast<std::uint32_t>(-5)));
    sim::PanelServiceCall call{memory};
    call.regs = {sim::kSoundService, 6, 1, 0, 0x00, 0x03};
    service.Serve(call);
    EXPECT_EQ(call.regs[1], 1);
    EXPECT_EQ(SpokenPieces(), (std::vector<std::string>{Utf8(u8"负"), Utf8(u8"零"), Utf8(u8"点"), Utf8(u8"五")}));
}

TEST_F(SoundServiceFixture, SelectingALibraryEmptiesOnlyItsDrivesCache)
{
    WriteLibrary(LibraryOn("SDCard"));
    // Every drive's cache starts with a stale file named "1".
    for (const char* cache : {"UsbDiskTemp", "SDCardTemp", "FDiskTemp"}) {
        std::filesystem::create_directories(project.path() / "temp" / cache);
        WriteBytes(project.path() / "temp" / cache / "1", {1});
    }
    // A failed selection on U: leaves UsbDiskTemp as it was, while the successful S: selection
    // empties only SDCardTemp.
    EXPECT_EQ(SelectLibrary("U:\\SOUND.YYK"), 0); // no library on the USB disk
    EXPECT_EQ(SelectLibrary("S:\\SOUND.YYK"), 1);
    EXPECT_TRUE(std::filesystem::exists(project.path() / "temp" / "UsbDiskTemp" / "1"));
    EXPECT_FALSE(std::filesystem::exists(project.path() / "temp" / "SDCardTemp" / "1"));
    EXPECT_TRUE(std::filesystem::exists(project.path() / "temp" / "FDiskTemp" / "1"));

    // Without a selected library nothing is spoken.
    sim::SoundService fresh(player);
    // A second service over the same player, with no library selected, refuses to speak.
    fresh.SetProjectFolder(project.path());
    EXPECT_FALSE(fresh.Speak("1"));
    EXPECT_FALSE(fresh.PlaylistActive());
}

TEST_F(SoundServiceFixture, PlaysFilesByTheirDriveAndKind)
{
    for (const char* folder : {"UsbDisk", "SDCard", "FDisk"})
        std::filesystem::create_directories(project.path() / folder);
    WriteBytes(project.path() / "UsbDisk" / "a.wav", {1});
    WriteBytes(project.path() / "SDCard" / "B.MP3", {2});
    WriteBytes(project.path() / "FDisk" / "C.TXT", {3});
    WriteBytes(project.path() / "X.WAV", {4});
    struct Case { std::string name; int result; const char* played; SoundType type; };
    // Names fold to the file's real case (b.mp3 finds B.MP3), A: shares SDCard, and .MP3 plays as
    // Mpeg. A .TXT file, an unknown drive, a ".." path, an empty file name, a 16-character name
    // and a missing file are all refused.
    const Case cases[] = {
        {"u:\\a.wav", 1, "UsbDisk/a.wav", SoundType::Wave},
        {"S:\\b.mp3", 1, "SDCard/B.MP3", SoundType::Mpeg},
        {"A:\\B.MP3", 1, "SDCard/B.MP3", SoundType::Mpeg},
        {"F:\\C.TXT", 0, nullptr, SoundType::Wave},
        {"C:\\A.WAV", 0, nullptr, SoundType::Wave},
        {"U:\\..\\X.WAV", 0, nullptr, SoundType::Wave},
        {"U:\\", 0, nullptr, SoundType::Wave},
        {"U:\\ABCDEFGH.WAV", 0, nullptr, SoundType::Wave}, // 16 characters
        {"U:\\MISSING.WAV", 0, nullptr, SoundType::Wave},
    };
    for (const Case& c : cases) {
        player.played.clear();
        PutText(0x40, c.name);
        EXPECT_EQ(Sound(1, 0x40), c.result) << c.name;
        if (c.played) {
            ASSERT_EQ(player.played.size(), 1u) << c.name;
            EXPECT_EQ(player.played[0].file, project.path() / c.played);
            EXPECT_EQ(player.played[0].type, c.type);
        }
        // The player is left open exactly when the call returned 1.
        EXPECT_EQ(player.IsOpen(), c.result == 1) << c.name;
    }
    // A name running to the bank's end without a NUL is refused.
    EXPECT_TRUE(memory.writeByte(0xFFFE, 'U'));
    EXPECT_TRUE(memory.writeByte(0xFFFF, ':'));
    // 'U' and ':' fill the last two bytes, 0xFFFE and 0xFFFF, so no NUL follows before the bank's
    // end.
    EXPECT_EQ(Sound(1, 0xFFFE), 0);
}

TEST_F(SoundServiceFixture, StopVolumeAndProgressWithoutSound)
{
    // With nothing playing, progress reads 100 and a stop still returns 1.
    EXPECT_EQ(Sound(3), 100);
    EXPECT_EQ(Sound(2), 1);
    sim::PanelServiceCall call{memory};
    call.regs = {sim::kSoundService, 4, 40};
    // Sub-code 4 passes P1's low byte, 40, as the volume percent and leaves regs[1] unchanged.
    service.Serve(call);
    EXPECT_EQ(player.volume, 40);
    EXPECT_EQ(call.regs[1], 4); // no result
}

TEST_F(SoundServiceFixture, ClosingEndsThePlaylist)
{
    WriteLibrary(LibraryOn("UsbDisk"));
    ASSERT_EQ(SelectLibrary("U:\\SOUND.YYK"), 1);
    // Installing the service lets the free sim::CloseSound reach it; it is uninstalled right
    // after, so nothing later reaches this fixture's service.
    sim::InstallSimulatorSound(&service);
    PutText(0x200, "123");
    ASSERT_EQ(Sound(5, 0x200), 1);
    service.AdvancePlaylist();
    // After one advance, closing ends the playlist, so only "1" was ever played.
    sim::CloseSound();
    sim::InstallSimulatorSound(nullptr);
    EXPECT_FALSE(service.PlaylistActive());
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(SpokenPieces(), (std::vector<std::string>{"1"}));
}

} // namespace
} // namespace qv::test
