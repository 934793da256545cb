#pragma once
// The sound mixer under AudioDevice, AudioSource and AudioClip: opening and closing the output,
// decoding clips, and playing them on numbered channels (one per source) or as the one music
// stream. The audio classes keep every rule (headless runs, pauses, clocks, the history); this
// is only the platform's mixer, chosen at build time (src/platform/audio/sdl/ on the desktop).
// Main thread only, except where noted.

#include <cstddef>
#include <string>

/// A decoded sample and a stream being decoded while it plays: the mixer's own data, known to
/// the engine only by pointer. Freed with FreeSample / FreeStream.
struct MixerSample;
struct MixerStream;
class AudioLimiter;

/// The output format the mixer opened with.
struct MixerFormat
{
  int frequency = 0;        ///< samples per second
  int channels = 0;         ///< output channels (2: stereo)
  int bytes_per_sample = 0; ///< per channel
  bool floating = false;    ///< 32-bit float samples (the mixer sums them without a ceiling)
};

class MixerBackend
{
public:
  /// Opens the mixer on `driver` (null: the system's choice) at 44.1 kHz stereo, in 32-bit float
  /// samples, so that sounds summed past full scale reach the output step whole. With
  /// `disk_file` set, the "disk" driver writes its raw output there. False, with a warning
  /// logged, when the output cannot be opened.
  static bool Open(const char* driver, const std::string& disk_file, MixerFormat& format);
  /// Stops everything and closes the output opened by Open.
  static void Close();
  /// The name of the driver in use ("pulseaudio", "dummy"), or null.
  static const char* GetDriverName();
  /// The last failure's reason, for log lines.
  static const char* GetError();

  /// Runs `limiter` over every buffer of the finished mix before it goes out (null: none). The
  /// limiter is called from the mixer's own thread; set it while nothing plays.
  static void SetOutputLimiter(AudioLimiter* limiter);

  /// Sets how many channels the mixer has; `GetChannelCount` reads it back.
  static void SetChannelCount(int count);
  static int GetChannelCount();

  /// A sample decoded whole into the mixer's format, or null (see GetError).
  static MixerSample* LoadSample(const std::string& file);
  /// Bytes of the decoded sample (in the format Open reported).
  static size_t GetSampleBytes(const MixerSample* sample);
  /// A copy of `sample` played `ratio` times as fast (higher and shorter), or null when the
  /// mixer's format is not float. Freed with FreeSample.
  static MixerSample* MakePitched(const MixerSample* sample, float ratio);
  /// Frees a sample; safe after Close (only memory is freed then).
  static void FreeSample(MixerSample* sample);
  /// A stream opened on a file (only its headers are read now), or null (see GetError).
  static MixerStream* LoadStream(const std::string& file);
  /// Seconds of a stream; 0 or less when unknown.
  static double GetStreamLength(MixerStream* stream);
  /// Frees a stream; safe after Close.
  static void FreeStream(MixerStream* stream);

  /// Plays a sample on `channel` from its start (repeating until halted when `loop`); false when
  /// it could not start.
  static bool PlayChannel(int channel, MixerSample* sample, bool loop);
  /// `volume` 0 … 1 of one channel.
  static void SetChannelVolume(int channel, float volume);
  static void PauseChannel(int channel);
  static void HaltChannel(int channel);
  /// True while a channel plays, paused included.
  static bool IsChannelPlaying(int channel);

  /// Plays a stream as the music from its start; false when it could not start.
  static bool PlayMusic(MixerStream* stream, bool loop);
  static void SetMusicVolume(float volume);
  static void PauseMusic();
  static void HaltMusic();
  /// True while music plays, paused included.
  static bool IsMusicPlaying();

  /// Pauses or resumes every channel and the music at once.
  static void PauseAll();
  static void ResumeAll();
};
