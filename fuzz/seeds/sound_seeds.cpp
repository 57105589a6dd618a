/*
 * Seeds the WAVE and Ogg Vorbis targets with very short sine tones, which keeps the inputs small.
 * Mono and stereo appear in both formats.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/wave_writer.h"

NL_FUZZ_SEEDS(sound_wave_header_fuzz) {
    fixtures::WaveSpec mono;
    out.push_back(fixtures::waveFile(mono, fixtures::sineTonePcm(22050, 16, 1, 440.0, 0.01, 0.5)));
    fixtures::WaveSpec stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    stereo8.rate = 11025;
    out.push_back(fixtures::waveFile(stereo8, fixtures::sineTonePcm(11025, 8, 2, 440.0, 0.01, 0.5)));
    fixtures::WaveSpec oversized = mono;
    // The tone is about 110 samples of two bytes, some 220 bytes, far less than the 100000
    // declared here.
    oversized.dataSize = 100000;
    out.push_back(fixtures::waveFile(oversized, fixtures::sineTonePcm(22050, 16, 1, 440.0, 0.005, 0.5)));
    out.push_back(fixtures::waveFile(mono, ""));
}

NL_FUZZ_SEEDS(sound_ogg_open_fuzz) {
    out.push_back(fixtures::oggVorbisFile(fixtures::sineTonePcm(22050, 16, 1, 440.0, 0.05, 0.5), 1, 22050, 0.1f));
    out.push_back(fixtures::oggVorbisFile(fixtures::sineTonePcm(44100, 16, 2, 660.0, 0.05, 0.5), 2, 44100, 0.1f));
}
