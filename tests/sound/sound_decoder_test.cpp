/*
 * Checks the WAVE and Ogg Vorbis decoders on files built in memory, including damaged ones. Each
 * test opens a decoder over a MemoryFile and compares format, sizes and bytes with what was
 * encoded. The WAVE decoder keeps its whole sound and lets the file go, while the Ogg decoder
 * holds the file open and decodes on request into a buffer of its own. Tests that expect error
 * reports read them from a global list, filled while a ReportCapture is alive.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/sound/sound_file.h"
#include "engine/sound/sound_file_ogg.h"
#include "tests/fixtures/memory_provider.h"
#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/wave_writer.h"

namespace {

std::vector<std::string> g_reports;
// Joins operation and first detail with a bar, so one string comparison checks both; the second
// detail is dropped.
void recordReport(const char* op, const char* d1, const char*) {
    g_reports.push_back(std::string(op) + "|" + (d1 ? d1 : ""));
}

// Declared ahead of the decoder in the tests that use it, so the observer is still installed while
// the decoder is destroyed.
struct ReportCapture {
    ReportCapture() {
        g_reports.clear();
        SetReportObserver(&recordReport);
    }
    ~ReportCapture() { SetReportObserver(nullptr); }
};

struct WaveCase {
    const char* name;
    std::string bytes;
    bool opens;
    uint32_t totalBytes;
};

// 1000 frames of 16-bit mono, which makes the 2000 bytes that the table expects of an intact file.
std::string pcm1000() {
    return fixtures::sineTonePcm(22050, 16, 1, 440.0, 1000.0 / 22050.0, 0.5);
}

fixtures::WaveSpec monoSpec() {
    return fixtures::WaveSpec{};
}

// Each spec is reset before one field is changed, so a row tests a single deviation. The number in
// a row is the byte count the decoder must report, 0 for a refused file.
std::vector<WaveCase> waveCases() {
    const std::string pcm = pcm1000();
    std::vector<WaveCase> cases;
    cases.push_back({"valid", fixtures::waveFile(monoSpec(), pcm), true, 2000});
    auto spec = monoSpec();
    spec.formatTag = 3;
    cases.push_back({"floating point", fixtures::waveFile(spec, pcm), false, 0});
    spec = monoSpec();
    // The length is given because the literal holds zero bytes: four of id, four of little-endian
    // size (4) and four of content make 12.
    spec.chunkBeforeData = std::string("LIST\4\0\0\0abcd", 12);
    cases.push_back({"chunk before data", fixtures::waveFile(spec, pcm), false, 0});
    // One byte short of the 44-byte header; the next row has the complete header without samples
    // and opens as an empty sound.
    cases.push_back({"43 bytes", fixtures::waveFile(monoSpec(), "").substr(0, 43), false, 0});
    cases.push_back({"header only", fixtures::waveFile(monoSpec(), ""), true, 0});
    spec = monoSpec();
    spec.blockAlign = 0;
    cases.push_back({"block align 0", fixtures::waveFile(spec, pcm), false, 0});
    spec = monoSpec();
    // 16-bit mono has frames of 2 bytes, so 4 contradicts the other fields.
    spec.blockAlign = 4;
    cases.push_back({"block align too large", fixtures::waveFile(spec, pcm), false, 0});
    spec = monoSpec();
    // The header promises more than the 2000 bytes present, and the size is cut to those.
    spec.dataSize = 1000000;
    cases.push_back({"data size beyond the file", fixtures::waveFile(spec, pcm), true, 2000});
    spec = monoSpec();
    // 1001 bytes are 500 frames and one odd byte, which is dropped.
    spec.dataSize = 1001;
    cases.push_back({"partial last frame", fixtures::waveFile(spec, pcm), true, 1000});
    spec = monoSpec();
    spec.channels = 3;
    cases.push_back({"three channels", fixtures::waveFile(spec, pcm), false, 0});
    spec = monoSpec();
    spec.bits = 24;
    cases.push_back({"24 bits", fixtures::waveFile(spec, pcm), false, 0});
    spec = monoSpec();
    spec.rate = 0;
    cases.push_back({"rate 0", fixtures::waveFile(spec, pcm), false, 0});
    spec = monoSpec();
    // A wrong average does not refuse the file: the test expects 44100 in the format, the rate
    // times the frame size, not this 7.
    spec.averageBytes = 7;
    cases.push_back({"wrong average", fixtures::waveFile(spec, pcm), true, 2000});
    std::string notRiff = fixtures::waveFile(monoSpec(), pcm);
    notRiff[0] = 'X';
    cases.push_back({"not RIFF", notRiff, false, 0});
    std::string notWave = fixtures::waveFile(monoSpec(), pcm);
    // Byte 8 follows the 4-byte id and the 4-byte size, so this spoils the form type and leaves
    // the id whole.
    notWave[8] = 'X';
    cases.push_back({"not WAVE", notWave, false, 0});
    return cases;
}

TEST(SoundFileWave, HeaderTable) {
    for (const WaveCase& c : waveCases()) {
        SCOPED_TRACE(c.name);
        fixtures::MemoryFile file("snd/tone.wav", c.bytes);
        // Opened here so that the isOpen check after Open proves the decoder closed it, for
        // refused files as well.
        ASSERT_TRUE(file.open());
        CSoundFileWave wave;
        wave.Open(&file);
        EXPECT_EQ(wave.isOpen(), c.opens);
        EXPECT_EQ(wave.GetTotalBytes(), c.totalBytes);
        EXPECT_EQ(wave.GetMemoryBytes(), c.totalBytes);
        // A WAVE decoder never reads its file again.
        EXPECT_FALSE(file.isOpen());
        if (c.opens) {
            EXPECT_EQ(wave.format().wFormatTag, WAVE_FORMAT_PCM);
            EXPECT_EQ(wave.format().nChannels, 1);
            EXPECT_EQ(wave.format().nSamplesPerSec, 22050u);
            EXPECT_EQ(wave.format().nAvgBytesPerSec, 44100u);
            EXPECT_EQ(wave.format().nBlockAlign, 2);
            EXPECT_EQ(wave.format().cbSize, 0);
        } else {
            EXPECT_EQ(wave.format().wFormatTag, 0);
        }
    }
}

TEST(SoundFileWave, BytesComeFromTheDataChunk) {
    const std::string pcm = pcm1000();
    fixtures::MemoryFile file("tone.wav", fixtures::waveFile(monoSpec(), pcm));
    CSoundFileWave wave;
    wave.Open(&file);
    ASSERT_TRUE(wave.isOpen());
    const uint8_t* at = wave.GetBytes(100, 50);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(std::memcmp(at, pcm.data() + 100, 50), 0);
    // 1990 + 11 is one byte past the 2000 available: the request is refused, not shortened.
    EXPECT_EQ(wave.GetBytes(1990, 11), nullptr);
    wave.Close();
    EXPECT_EQ(wave.GetTotalBytes(), 0u);
    EXPECT_FALSE(wave.isOpen());
}

TEST(SoundFileWave, ReopenDropsThePreviousSound) {
    fixtures::MemoryFile good("a.wav", fixtures::waveFile(monoSpec(), pcm1000()));
    fixtures::MemoryFile bad("b.wav", "RIFF");
    CSoundFileWave wave;
    wave.Open(&good);
    ASSERT_TRUE(wave.isOpen());
    // A failed Open must still discard the earlier sound, or the instance would go on reporting
    // the old size.
    wave.Open(&bad);
    EXPECT_FALSE(wave.isOpen());
    EXPECT_EQ(wave.GetTotalBytes(), 0u);
}

// One second is 44100 frames of 4 bytes, 176400 bytes.
std::string stereoTone(double seconds) {
    return fixtures::sineTonePcm(44100, 16, 2, 440.0, seconds, 0.5);
}

TEST(SoundFileOgg, OpensAndDecodesTheWholeStream) {
    const std::string pcm = stereoTone(0.5);
    fixtures::MemoryFile file("music/tone.ogg", fixtures::oggVorbisFile(pcm, 2, 44100));
    ASSERT_TRUE(file.open());
    CSoundFileOgg ogg;
    ogg.Open(&file);
    ASSERT_TRUE(ogg.isOpen());
    EXPECT_EQ(ogg.format().nChannels, 2);
    EXPECT_EQ(ogg.format().nSamplesPerSec, 44100u);
    EXPECT_EQ(ogg.format().wBitsPerSample, 16);
    EXPECT_EQ(ogg.format().nBlockAlign, 4);
    EXPECT_EQ(ogg.format().nAvgBytesPerSec, 176400u);
    EXPECT_EQ(ogg.GetTotalBytes(), pcm.size());
    // Memory use is the decode buffer alone, whatever the length of the stream.
    EXPECT_EQ(ogg.GetMemoryBytes(), CSoundFileOgg::kDecodeBufferBytes);

    // Lossy, but close: the decoded tone follows the source within a few percent.
    const uint32_t n = 40000;
    const uint8_t* at = ogg.GetBytes(0, n);
    ASSERT_NE(at, nullptr);
    double error = 0, energy = 0;
    // Steps over single 16-bit samples of both channels, leaving out the first 500 frames. The
    // limit below is a ratio of squares: 0.01 allows an RMS error of a tenth of the signal.
    for (uint32_t i = 2000; i < n; i += 2) {
        int16_t a, b;
        std::memcpy(&a, at + i, 2);
        std::memcpy(&b, pcm.data() + i, 2);
        // One factor is a double because the square of a 16-bit difference can overflow int.
        error += (a - b) * double(a - b);
        energy += double(b) * b;
    }
    EXPECT_LT(error / energy, 0.01);
    EXPECT_TRUE(file.isOpen());
    ogg.Close();
    EXPECT_FALSE(file.isOpen());
}

TEST(SoundFileOgg, SeekingGivesTheSameBytesAsReadingOn) {
    fixtures::MemoryFile file("tone.ogg", fixtures::oggVorbisFile(stereoTone(1.0), 2, 44100));
    CSoundFileOgg ogg;
    ogg.Open(&file);
    ASSERT_TRUE(ogg.isOpen());
    std::vector<uint8_t> sequential;
    for (uint32_t p = 0; p < 120000; p += 40000) {
        const uint8_t* at = ogg.GetBytes(p, 40000);
        ASSERT_NE(at, nullptr);
        // Copied at once, since a later GetBytes may decode over the same buffer.
        sequential.insert(sequential.end(), at, at + 40000);
    }
    // Reading stopped at 120000, so this request and the next one both go backwards and force a
    // seek.
    const uint8_t* jumped = ogg.GetBytes(80000, 4000);
    ASSERT_NE(jumped, nullptr);
    EXPECT_EQ(std::memcmp(jumped, sequential.data() + 80000, 4000), 0);
    jumped = ogg.GetBytes(4000, 4000);
    ASSERT_NE(jumped, nullptr);
    EXPECT_EQ(std::memcmp(jumped, sequential.data() + 4000, 4000), 0);
}

TEST(SoundFileOgg, AnEarlyEndIsSilenceAndALargeRequestGrowsTheBuffer) {
    ReportCapture reports;
    const std::string pcm = stereoTone(0.2);
    fixtures::MemoryFile file("dir/short.ogg", fixtures::oggVorbisFile(pcm, 2, 44100));
    CSoundFileOgg ogg;
    ogg.Open(&file);
    ASSERT_TRUE(ogg.isOpen());
    // Fill the decode buffer with sound first, so stale bytes would show.
    ASSERT_NE(ogg.GetBytes(0, 30000), nullptr);
    const uint32_t total = ogg.GetTotalBytes();
    // Only 1000 bytes of sound are left here; the other 29000 must be zeros, not remains of the
    // read before.
    const uint8_t* tail = ogg.GetBytes(total - 1000, 30000);
    ASSERT_NE(tail, nullptr);
    for (uint32_t i = 1000; i < 30000; ++i) ASSERT_EQ(tail[i], 0) << i;
    ASSERT_FALSE(g_reports.empty());
    // The report carries the file name without its folder.
    EXPECT_EQ(g_reports.back(), "CSoundFileOgg::GetBytes|short.ogg");

    g_reports.clear();
    // This request is too large for the buffer and also runs past the end of the sound, so the
    // report about its size is looked for at the front of the list.
    ASSERT_NE(ogg.GetBytes(0, 70000), nullptr);
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports.front(), "CSoundFileOgg::GetBytes|70000");
    EXPECT_EQ(ogg.GetMemoryBytes(), 70000u);
}

TEST(SoundFileOgg, RefusedStreams) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string good = fixtures::oggVorbisFile(stereoTone(0.2), 2, 44100);
    std::string surround = fixtures::oggVorbisFile(fixtures::sineTonePcm(44100, 16, 3, 440, 0.1, 0.5), 3, 44100);
    // Makes sure the encoder produced a stream, otherwise this case would only repeat the empty
    // one.
    ASSERT_FALSE(surround.empty());
    const Case cases[] = {
        {"empty", ""},
        {"not ogg", std::string(4000, 'x')},
        {"headers cut", good.substr(0, 200)},
        {"three channels", surround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::MemoryFile file("bad.ogg", c.bytes);
        CSoundFileOgg ogg;
        ogg.Open(&file);
        EXPECT_FALSE(ogg.isOpen());
        EXPECT_EQ(ogg.GetTotalBytes(), 0u);
        EXPECT_EQ(ogg.GetBytes(0, 100), nullptr);
        // Close has to work after a refused Open too, and leave the file closed.
        ogg.Close();
        EXPECT_FALSE(file.isOpen());
    }
}

TEST(SoundFileOgg, AReadErrorDuringDecodingGivesNull) {
    ReportCapture reports;
    std::string bytes = fixtures::oggVorbisFile(stereoTone(10.0), 2, 44100);
    fixtures::MemoryFile file("broken.ogg", bytes);
    CSoundFileOgg ogg;
    ogg.Open(&file);
    ASSERT_TRUE(ogg.isOpen());
    ASSERT_NE(ogg.GetBytes(0, 4000), nullptr);
    // Corrupt the rest of the stream from the reader's point of view: reads fail.
    file.failReadsFrom(file.position());
    // The reader sees the end of its data: what was not decoded is silence, and reported.
    const uint32_t rest = ogg.GetTotalBytes() - 4000;
    const uint8_t* got = ogg.GetBytes(4000, rest);
    ASSERT_NE(got, nullptr);
    // Only the last 1000 bytes are compared, because data read before the failure may still decode
    // to sound at the start of the range.
    for (uint32_t i = rest - 1000; i < rest; ++i) ASSERT_EQ(got[i], 0) << i;
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports.back(), "CSoundFileOgg::GetBytes|broken.ogg");
}

TEST(SoundFileOgg, AHoleInTheStreamIsAnError) {
    ReportCapture reports;
    std::string bytes = fixtures::oggVorbisFile(stereoTone(6.0), 2, 44100);
    // Damage a stretch in the middle: those pages fail their checksum and leave a hole.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    fixtures::MemoryFile file("holed.ogg", bytes);
    CSoundFileOgg ogg;
    ogg.Open(&file);
    ASSERT_TRUE(ogg.isOpen());
    bool failed = false;
    // Requests stay within the total, so running past the end cannot explain a null; unlike an
    // early end, a hole is not padded with silence.
    for (uint32_t at = 0; at + 44100 <= ogg.GetTotalBytes() && !failed; at += 44100)
        failed = ogg.GetBytes(at, 44100) == nullptr;
    EXPECT_TRUE(failed);
    ASSERT_FALSE(g_reports.empty());
    EXPECT_EQ(g_reports.back(), "CSoundFileOgg::GetBytes|holed.ogg");
}

TEST(SoundOggCallbacks, ReadSeekTellOverAFile) {
    fixtures::MemoryFile file("x.ogg", "0123456789");
    ASSERT_TRUE(file.open());
    char out[16] = {};
    EXPECT_EQ(SoundOggRead(out, 1, 4, &file), 4u);
    EXPECT_EQ(std::string(out, 4), "0123");
    EXPECT_EQ(SoundOggTell(&file), 4);
    // Asks for 16 bytes as 8 items of 2; the result counts bytes, 6, where fread would count 3
    // items.
    EXPECT_EQ(SoundOggRead(out, 2, 8, &file), 6u);  // cut to what is left
    EXPECT_EQ(SoundOggRead(out, 1, 4, &file), 0u);
    struct SeekCase {
        int64_t offset;
        int whence;
        int result;
        long position;
    };
    // The rows share one file, so each starts where the previous one left it. An offset from
    // SEEK_END counts backwards: 4 gives 10 - 4 = 6. Relative moves other than 0, targets past the
    // end and unknown origins give -1 and leave the position alone.
    const SeekCase seeks[] = {
        {3, SEEK_SET, 0, 3}, {0, SEEK_CUR, 0, 3}, {2, SEEK_CUR, -1, 3},
        {0, SEEK_END, 0, 10}, {4, SEEK_END, 0, 6}, {11, SEEK_SET, -1, 6}, {0, 7, -1, 6},
    };
    for (const SeekCase& s : seeks) {
        SCOPED_TRACE(s.offset);
        EXPECT_EQ(SoundOggSeek(&file, s.offset, s.whence), s.result);
        EXPECT_EQ(SoundOggTell(&file), s.position);
    }
    EXPECT_EQ(SoundOggClose(&file), 0);
    EXPECT_FALSE(file.isOpen());
}

}  // namespace
