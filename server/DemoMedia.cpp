#include "server/DemoMedia.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qvserver {

namespace {

constexpr double kPi = 3.14159265358979323846;

void bigEndian32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void bigEndian64(std::string& out, uint64_t value) {
    bigEndian32(out, static_cast<uint32_t>(value >> 32));
    bigEndian32(out, static_cast<uint32_t>(value & 0xFFFFFFFFU));
}

void bigEndian16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value >> 8));
    out.push_back(static_cast<char>(value & 0xFF));
}

// A QuickTime atom: its size, its type, its body.
std::string atom(const char* type, const std::string& body) {
    std::string out;
    bigEndian32(out, static_cast<uint32_t>(8 + body.size()));
    out.append(type, 4);
    return out + body;
}

}  // namespace

std::string DemoMedia::welcomeRecording() {
    std::string out("caff");
    bigEndian16(out, 1);  // version
    bigEndian16(out, 0);  // flags
    // 'desc': rate, 'lpcm', little-endian integer, 2 bytes and 1 frame a packet, 1 channel, 16 bits.
    out.append("desc");
    bigEndian64(out, 32);
    uint64_t rateBits = 0;
    const double rate = kRecordingRate;
    std::memcpy(&rateBits, &rate, sizeof rateBits);
    bigEndian64(out, rateBits);
    out.append("lpcm");
    for (const uint32_t field : {2U, 2U, 1U, 1U, 16U}) bigEndian32(out, field);
    out.append("data");
    bigEndian64(out, 4 + static_cast<uint64_t>(kRecordingFrames) * 2);
    bigEndian32(out, 0);  // edit count
    // Soft tones of half a second each, rising and falling, fading in and out.
    const double notes[] = {262, 294, 330, 349, 392, 349, 330, 294};
    const int noteFrames = kRecordingRate / 2;
    out.reserve(out.size() + static_cast<size_t>(kRecordingFrames) * 2);
    for (int frame = 0; frame < kRecordingFrames; ++frame) {
        const int inNote = frame % noteFrames;
        const double envelope = std::sin(kPi * inNote / noteFrames);
        const double pitch = notes[(frame / noteFrames) % 8];
        const auto sample = static_cast<int16_t>(std::lround(6000 * envelope * std::sin(2 * kPi * pitch * frame / kRecordingRate)));
        const auto bits = static_cast<uint16_t>(sample);
        out.push_back(static_cast<char>(bits & 0xFF));
        out.push_back(static_cast<char>(bits >> 8));
    }
    return out;
}

std::string DemoMedia::wavesMovie() {
    if (const char* named = std::getenv("QUORVANE_DEMO_MOVIE"); named && *named) {
        std::ifstream file(named, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        if (file && !bytes.str().empty()) return bytes.str();
    }
    std::string fileType("qt  ");
    bigEndian32(fileType, 0x20050300);  // minor version
    fileType.append("qt  ");
    // 'mvhd': version and flags, created and modified, time scale 600, 3 s, rate 1.0, volume 1.0,
    // reserved, the unit matrix, preview, poster, selection and current times, next track 1.
    std::string header;
    bigEndian32(header, 0);
    bigEndian32(header, 0);
    bigEndian32(header, 0);
    bigEndian32(header, 600);
    bigEndian32(header, 1800);
    bigEndian32(header, 0x00010000);
    bigEndian16(header, 0x0100);
    header.append(10, '\0');
    for (const uint32_t cell : {0x00010000U, 0U, 0U, 0U, 0x00010000U, 0U, 0U, 0U, 0x40000000U}) bigEndian32(header, cell);
    for (int i = 0; i < 6; ++i) bigEndian32(header, 0);
    bigEndian32(header, 1);
    return atom("ftyp", fileType) + atom("moov", atom("mvhd", header)) + atom("mdat", "");
}

}  // namespace qvserver
