#pragma once
// The panel's command codes: the first byte of every command block, and the picture tool's
// one-byte commands on the same pipe (and in its UDP datagrams).
#include <cstdint>

namespace qv::device::code {

inline constexpr std::uint8_t WriteBlock = 1;
inline constexpr std::uint8_t BusyQuery = 2;
inline constexpr std::uint8_t AbortWrite = 3;
inline constexpr std::uint8_t Reset = 4;
inline constexpr std::uint8_t RawData = 5; // raw bytes follow on the data pipe
inline constexpr std::uint8_t ReadFlash = 6;
inline constexpr std::uint8_t StartUpgrade = 7;
inline constexpr std::uint8_t DeviceInformation = 11;
inline constexpr std::uint8_t SetClock = 0x30;
inline constexpr std::uint8_t FlashTest = 0x31;
inline constexpr std::uint8_t Buzzer = 0x32;
inline constexpr std::uint8_t FlashType = 'X';        // one byte: the flash type
inline constexpr std::uint8_t PictureDirectory = 'Y'; // four bytes: the directory address
inline constexpr std::uint8_t Prepare = 'Z';          // sent right after 'Y'
inline constexpr std::uint8_t Release = '[';          // whenever the tool's dialog is unlocked

// The first byte of every datagram of the tool's UDP link, both ways.
inline constexpr std::uint8_t UdpMark = 0x88;

} // namespace qv::device::code
