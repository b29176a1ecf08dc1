// Synthesises the sample sounds of the strategy game and puts them where the game reads them:
// interface clicks and effects into "SoundFX.rsq", a unit acknowledgement into the language
// folder's "GameSpeech.rsq" (both written before by the start-up content builder), and a short
// music soundtrack with its description file into the install folder's "Music" folder.
//
// Usage: make_sound_sample <install folder>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "platform/sound/sound_device.h"
#include "sample/sound/mpeg_writer.h"

namespace fs = std::filesystem;
namespace snd = tess::sound;

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979;

// A mono sound of `seconds`, each sample from `wave` (time in seconds), with a short fade at both
// ends so nothing clicks that should not.
snd::DecodedSound Synth(double seconds, const std::function<double(double)>& wave) {
    snd::DecodedSound s;
    s.rate = Rate;
    s.channels = 1;
    const int n = static_cast<int>(seconds * Rate);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double fade = std::min({1.0, t / 0.005, (seconds - t) / 0.01});
        s.samples.push_back(static_cast<int16_t>(std::clamp(wave(t) * fade, -1.0, 1.0) * 20000));
    }
    return s;
}

double Noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
}

bool WriteBytes(const fs::path& path, const std::vector<uint8_t>& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

snd::DecodedSound Click(double pitch) {
    return Synth(0.05, [=](double t) { return std::sin(2 * Pi * pitch * t) * std::exp(-t * 90); });
}

// A melody in stereo: the tune leans to the left, its lower octave and an echo of the tune to the
// right, so that the two speakers carry different music.
snd::DecodedSound Melody(const std::vector<double>& notes, double noteLength) {
    auto voice = [=](double t, double octave) {
        if (t < 0) return 0.0;
        const size_t n = std::min(notes.size() - 1, static_cast<size_t>(t / noteLength));
        const double local = t - n * noteLength;
        const double f = notes[n] * octave;
        return 0.5 * std::exp(-local * 2.5) *
               (std::sin(2 * Pi * f * t) + 0.3 * std::sin(2 * Pi * 2 * f * t));
    };
    const double length = notes.size() * noteLength;
    const snd::DecodedSound left =
        Synth(length, [=](double t) { return voice(t, 1.0) + 0.2 * voice(t, 0.5); });
    const snd::DecodedSound right = Synth(length, [=](double t) {
        return 0.6 * voice(t, 0.5) + 0.4 * voice(t - noteLength / 2, 1.0);
    });
    snd::DecodedSound s;
    s.rate = left.rate;
    s.channels = 2;
    for (size_t i = 0; i < left.samples.size(); ++i) {
        s.samples.push_back(left.samples[i]);
        s.samples.push_back(right.samples[i]);
    }
    return s;
}

bool WriteMpeg(const fs::path& path, const snd::DecodedSound& sound) {
    return tess::sample::WriteMpegFile(path.string(), sound);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sound_sample <install folder>\n");
        return 2;
    }
    const fs::path install = argv[1];
    const fs::path work = install / "SoundWork";
    fs::create_directories(work);
    fs::create_directories(install / "Music");

    uint32_t seed = 12345;
    struct Named {
        std::string name;
        snd::DecodedSound sound;
    };
    std::vector<Named> effects = {
        {"NewClick.wav", Click(1800)},
        {"Highlight.wav", Click(2600)},
        {"HighlightL.wav", Click(2300)},
        {"HighlightR.wav", Click(2900)},
        {"PageTurn.wav",
         Synth(0.12, [&](double t) { return 0.4 * Noise(seed) * std::exp(-t * 30); })},
        {"PageTurn2.wav",
         Synth(0.10, [&](double t) { return 0.4 * Noise(seed) * std::exp(-t * 40); })},
        {"SlideOpt.wav",
         Synth(0.06, [](double t) { return std::sin(2 * Pi * (900 + 6000 * t) * t) * 0.5; })},
        {"Error.wav", Synth(0.25,
                            [](double t) {
                                return 0.6 * (std::sin(2 * Pi * 180 * t) > 0 ? 1 : -1) *
                                       std::exp(-t * 6);
                            })},
        {"Boom.wav", Synth(0.6,
                           [&](double t) {
                               return (0.7 * std::sin(2 * Pi * 55 * t) + 0.5 * Noise(seed)) *
                                      std::exp(-t * 7);
                           })},
        {"Fire.wav", Synth(0.8,
                           [&](double t) {
                               return 0.35 * Noise(seed) * (0.6 + 0.4 * std::sin(2 * Pi * 3 * t));
                           })},
        {"Build.wav",
         Synth(0.3, [&](double t) { return std::fmod(t, 0.15) < 0.02 ? Noise(seed) : 0.0; })},
        {"Walk.wav",
         Synth(0.5, [&](double t) { return std::fmod(t, 0.25) < 0.03 ? 0.6 * Noise(seed) : 0.0; })},
        {"Missile0.wav", Synth(0.3,
                               [](double t) {
                                   return 0.5 * std::sin(2 * Pi * (1500 - 3000 * t) * t) *
                                          std::exp(-t * 8);
                               })},
        // A unit entering a tower: a heavy door closing.
        {"Garrison.wav", Synth(0.35,
                               [&](double t) {
                                   return (0.6 * std::sin(2 * Pi * 90 * t) + 0.3 * Noise(seed)) *
                                          std::exp(-t * 12);
                               })},
        // A unit changing its shape: a sweep down and up again.
        {"Morph.wav", Synth(0.6,
                            [](double t) {
                                const double f = 300 + 500 * std::abs(t - 0.3) / 0.3;
                                return 0.5 * std::sin(2 * Pi * f * t) * std::exp(-t * 2);
                            })},
        // A unit falling poisoned: a low bubbling; diseased: a falling wheeze.
        {"Poison.wav",
         Synth(0.5,
               [](double t) {
                   return 0.5 * std::sin(2 * Pi * (140 + 60 * std::sin(2 * Pi * 9 * t)) * t) *
                          std::exp(-t * 4);
               })},
        {"Disease.wav", Synth(0.6,
                              [&](double t) {
                                  return (0.4 * std::sin(2 * Pi * (420 - 250 * t) * t) +
                                          0.2 * Noise(seed)) *
                                         std::exp(-t * 4);
                              })},
        // An event's dialog asking for attention.
        {"Bing.wav",
         Synth(0.4, [](double t) { return 0.5 * std::sin(2 * Pi * 1320 * t) * std::exp(-t * 9); })},
        // The first ability effect's sound: a shimmer.
        {"STEZ01.wav", Synth(0.5,
                             [&](double t) {
                                 return (0.4 * std::sin(2 * Pi * (800 + 400 * t) * t) +
                                         0.15 * Noise(seed)) *
                                        std::exp(-t * 5);
                             })},
    };
    // The spells' sounds "STEZ01.wav" to "STEZ47.wav": a short chime each, its pitch rising
    // with the number and a shimmer of a fifth above.
    for (int n = 1; n <= 47; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "STEZ%02d.wav", n);
        const double f = 220.0 * std::pow(2.0, n / 12.0);
        effects.push_back({name, Synth(0.5, [f](double t) {
                               return 0.45 * std::exp(-t * 5) *
                                      (std::sin(2 * Pi * f * t) +
                                       0.35 * std::sin(2 * Pi * 1.5 * f * t));
                           })});
    }
    // The sites' summoning sounds: a bright rising pair and a hollow neutral one.
    effects.push_back({"GoodSelect.wav", Synth(0.35, [](double t) {
                           return 0.5 * std::sin(2 * Pi * (t < 0.15 ? 523 : 784) * t) *
                                  std::exp(-t * 5);
                       })});
    effects.push_back({"NeutralSelect.wav", Synth(0.35, [](double t) {
                           return 0.5 * std::sin(2 * Pi * 392 * t) * std::exp(-t * 6);
                       })});
    // The hero's heartbeat: a double thump, quick and slow.
    const auto heartbeat = [](double gap) {
        return [gap](double t) {
            const double a = std::exp(-t * 30), b = t > gap ? std::exp(-(t - gap) * 30) : 0.0;
            return 0.8 * std::sin(2 * Pi * 55 * t) * (a + 0.7 * b);
        };
    };
    effects.push_back({"HeartBeatFast.wav", Synth(0.25, heartbeat(0.1))});
    effects.push_back({"HeartBeatSlow.wav", Synth(0.4, heartbeat(0.16))});
    // The outcome of a battle: a rising fanfare and a falling call.
    effects.push_back({"Victory.wav", Synth(0.9, [](double t) {
                           const double f = t < 0.3 ? 523.25 : (t < 0.6 ? 659.25 : 783.99);
                           return 0.5 * std::sin(2 * Pi * f * t) * std::exp(-t * 1.5);
                       })});
    effects.push_back({"Defeat.wav", Synth(0.9, [](double t) {
                           const double f = t < 0.45 ? 392.0 : 261.63;
                           return 0.5 * std::sin(2 * Pi * f * t) * std::exp(-t * 1.5);
                       })});
    // The acknowledgement of the peasant: a short rising two-tone "yes". The Trial's captain
    // hails his troops: a spoken-like line of gliding tones.
    std::vector<Named> speech = {
        {"TrialHail.wav", Synth(1.2,
                                [](double t) {
                                    const double f = 180 + 60 * std::sin(2 * Pi * 3 * t);
                                    return 0.5 * std::sin(2 * Pi * f * t) *
                                           (0.6 + 0.4 * std::sin(2 * Pi * 5 * t)) *
                                           std::exp(-t * 0.8);
                                })},
        {"AHPXSelect0.wav", Synth(0.3,
                                  [](double t) {
                                      return 0.6 * std::sin(2 * Pi * (t < 0.15 ? 330 : 440) * t) *
                                             std::exp(-t * 4);
                                  })},
    };

    ArchiveManager archives;
    archives.InitArchiveManager();
    auto add = [&](const fs::path& archive, const Named& n) {
        const fs::path file = work / n.name;
        if (!WriteBytes(file, snd::WriteWaveImage(n.sound))) return false;
        // Replaces a member from an earlier run, since the member is matched by its source path.
        if (!archives.AddArchiveEntry(archive.string(), file.string(), 0, 0, 0)) {
            std::fprintf(stderr, "make_sound_sample: %s\n", archives.GetArchiveErrorText().c_str());
            return false;
        }
        return true;
    };
    for (const Named& n : effects)
        if (!add(install / "SoundFX.rsq", n)) return 1;
    for (const Named& n : speech)
        if (!add(install / "English" / "GameSpeech.rsq", n)) return 1;

    // Loose files the weather and the terrain ambience stream: rain, six thunders from light to
    // heavy, and a loop for each climate and for the day.
    std::vector<std::pair<fs::path, snd::DecodedSound>> loose;
    loose.push_back({"Weather/Rain.wav", Synth(2.0, [&](double) { return 0.3 * Noise(seed); })});
    const char* const strengths = "LMH";
    for (int s = 0; s < 3; ++s) {
        for (int d = 1; d <= 2; ++d) {
            const double loud = 0.4 + 0.25 * s, low = 40.0 + 10 * d;
            loose.push_back(
                {std::string("Weather/Lightning") + strengths[s] + std::to_string(d) + ".wav",
                 Synth(1.5, [&seed, loud, low](double t) {
                     return loud * std::exp(-t * 2.5) *
                            (0.6 * Noise(seed) + 0.4 * std::sin(2 * Pi * low * t));
                 })});
        }
    }
    const std::pair<const char*, double> climates[] = {
        {"Plains", 0.15}, {"Prairie", 0.2}, {"Desert", 0.1}, {"Arctic", 0.25}, {"Coast", 0.3}};
    for (const auto& [name, wind] : climates) {
        loose.push_back(
            {std::string("Terrain/") + name + ".wav", Synth(3.0, [&seed, w = wind](double t) {
                 return w * Noise(seed) * (0.6 + 0.4 * std::sin(2 * Pi * 0.5 * t));
             })});
    }
    loose.push_back({"Terrain/Birds.wav", Synth(3.0, [](double t) {
                         const double chirp = std::fmod(t, 0.7);
                         return chirp < 0.12 ? 0.3 * std::sin(2 * Pi * (2500 + 8000 * chirp) * t)
                                             : 0.0;
                     })});
    for (const auto& [name, sound] : loose) {
        const fs::path path = install / "SoundFX" / name;
        fs::create_directories(path.parent_path());
        if (!WriteBytes(path, snd::WriteWaveImage(sound))) return 1;
    }

    const double A = 220, C = 261.63, D = 293.66, E = 329.63, G = 392.0;
    const bool music =
        WriteMpeg(install / "Music" / "Intro.mp3", Melody({A, C, E, A * 2, G, E}, 0.4)) &&
        WriteMpeg(install / "Music" / "Ambient1.mp3", Melody({D, E, G, E, D, C}, 0.5)) &&
        WriteMpeg(install / "Music" / "Ambient2.mp3", Melody({E, D, C, D, E, E}, 0.5)) &&
        WriteMpeg(install / "Music" / "Victory.mp3", Melody({C, E, G, C * 2}, 0.3)) &&
        WriteMpeg(install / "Music" / "Defeat.mp3", Melody({G, E, D, C / 2}, 0.5));
    if (!music) {
        std::fprintf(stderr, "make_sound_sample: no MPEG audio encoder\n");
        return 1;
    }
    std::ofstream ini(install / "Music" / "Tessarund2.ini");
    ini << "[SOUNDTRACK]\n"
           "Title=Soundtrack: Tessarund II\n"
           "File=Tessarund2.ini\n"
           "Directory=Music\\\n"
           "Tracks=2\n"
           "Format=Ambient%d.mp3\n"
           "Intro=Intro.mp3\n"
           "Victory=Victory.mp3\n"
           "Defeat=Defeat.mp3\n";
    if (!ini) return 1;
    fs::remove_all(work);
    return 0;
}
