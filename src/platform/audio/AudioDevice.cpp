/*
 * Opens the mixer for recording, for a sound card or silently, then builds the sources on top of
 * it and loads clips in the format the mixer reports. Each later step reads what the constructor
 * settled: m_mixer_open decides whether anything can be loaded, m_headless whether samples are
 * decoded and the mixer is paused. Two pause reasons merge into one state, which also stops the
 * device clock that stamps the play history. Teardown runs in a fixed order, and a recording
 * becomes a WAV only after the mixer has closed.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/MixerBackend.h"
#include "platform/audio/WavHeader.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

// Order is preference: LoadClip takes the first of these that exists beside a name without
// extension.
const char* const kExtensions[] = {".ogg", ".wav", ".mp3", ".flac"};

bool IsSoundFile(const fs::path& path)
{
  std::string ext = path.extension().string();
  // The unsigned char parameter matters: tolower is undefined for negative char values, which
  // non-ASCII bytes can be.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(std::begin(kExtensions), std::end(kExtensions), ext) != std::end(kExtensions);
}

std::string Resolve(const std::string& path)
{
  return fs::path(path).is_absolute() ? path : Paths::Asset(path);
}
} // namespace

AudioDevice::AudioDevice(const AudioDeviceOptions& options) : m_headless(options.headless)
{
  assert(s_instance == nullptr && "one AudioDevice at a time: destroy the old one first");
  assert(options.source_count > 0 && "an AudioDevice needs at least one sound source");
  s_instance = this;
  if (!options.record_path.empty()) {
    m_record_path = options.record_path;
    m_record_raw = options.record_path + ".raw";
    if (!OpenMixer("disk")) {
      Log::Error("録音用のミキサーを開けません: " + m_record_path);
      // An empty path tells FinishRecording that there is nothing to convert.
      m_record_path.clear();
      m_headless = true;
    }
  }
  // Recording never falls through to the sound card: success has set m_mixer_open, and failure has
  // set m_headless.
  if (!m_headless && !m_mixer_open) {
    if (OpenMixer(nullptr)) {
      // The stand-in drivers open but are never heard; treat them as no sound card.
      const char* driver = MixerBackend::GetDriverName();
      m_headless = driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
    } else {
      Log::Warning("音声デバイスを開けないため、音なしで続けます");
      m_headless = true;
    }
  }
  if (!m_mixer_open) {
    // Silent: the mixer still reads every clip's length, on the driver that plays nothing and
    // needs no hardware.
    if (!OpenMixer("dummy")) {
      Log::Error("音声を読み込めません: ミキサーを開けません");
    }
  }
  if (m_mixer_open && !m_headless) {
    m_limiter = std::make_unique<AudioLimiter>(m_frequency > 0 ? m_frequency : 44100);
    MixerBackend::SetOutputLimiter(m_limiter.get());
  }
  const int count = options.source_count;
  if (m_mixer_open) {
    // With 64 sources this asks for 65 channels: 0 to 63 for the sources and 64 for the music
    // source, matching the indexes passed below.
    MixerBackend::SetChannelCount(count + 1); // one channel per source, the music source's last
  }
  m_sources.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    m_sources.push_back(std::unique_ptr<AudioSource>(new AudioSource(*this, i, i, false)));
  }
  m_music_source.reset(new AudioSource(*this, count, count, true));
  m_music_source->SetLoop(true);
}

AudioDevice::~AudioDevice()
{
  StopAll();
  // The sources drop their clips while the mixer is still open.
  m_sources.clear();
  m_music_source.reset();
  if (m_mixer_open) {
    // The mixer's thread runs the limiter, so it is detached before the mixer closes; m_limiter
    // itself is freed only after this body ends.
    MixerBackend::SetOutputLimiter(nullptr);
    MixerBackend::Close();
  }
  // Must follow Close, so that the disk driver is done with the raw file before its size is read.
  FinishRecording();
  if (s_instance == this) {
    s_instance = nullptr;
  }
}

bool AudioDevice::OpenMixer(const char* driver)
{
  MixerFormat format;
  const bool disk = driver != nullptr && std::strcmp(driver, "disk") == 0;
  if (!MixerBackend::Open(driver, disk ? m_record_raw : std::string(), format)) {
    return false;
  }
  // The format actually opened; Decode turns byte counts into seconds with it, and FinishRecording
  // writes it into the WAV header.
  m_frequency = format.frequency;
  m_output_channels = format.channels;
  m_bytes_per_sample = format.bytes_per_sample;
  m_floating = format.floating;
  m_mixer_open = true;
  return true;
}

void AudioDevice::FinishRecording()
{
  if (m_record_path.empty()) {
    return;
  }
  // The disk driver wrote bare samples in the mixer's format; a WAV header in front makes them
  // a file any player opens.
  std::error_code error;
  const auto data_size = static_cast<uint32_t>(fs::file_size(m_record_raw, error));
  // Each open depends on the step before it, so a null `out` covers all three failures: no size,
  // no raw file, no output file. `in` may still be open then and is closed below.
  FILE* in = error ? nullptr : std::fopen(m_record_raw.c_str(), "rb");
  FILE* out = in != nullptr ? std::fopen(m_record_path.c_str(), "wb") : nullptr;
  if (out == nullptr) {
    Log::Error("録音を書き出せません: " + m_record_path);
    if (in != nullptr) {
      std::fclose(in);
    }
    return;
  }
  WavHeader::Write(out, m_output_channels, m_frequency, m_bytes_per_sample, m_floating, data_size);
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    std::fwrite(buffer, 1, n, out);
  }
  std::fclose(in);
  // fclose flushes the last buffered bytes, so a write error may show up only here.
  const bool written = std::fclose(out) == 0;
  fs::remove(m_record_raw, error);
  if (!written) {
    Log::Error("録音を書き出せません: " + m_record_path);
    return;
  }
  Log::Info("録音を書き出しました: " + m_record_path);
}

AudioSource& AudioDevice::GetSource(int index)
{
  assert(index >= 0 && index < GetSourceCount() && "sound source index out of range");
  return *m_sources[static_cast<size_t>(index)];
}

void AudioDevice::StopAll()
{
  for (auto& source : m_sources) {
    source->Stop();
  }
  if (m_music_source) {
    m_music_source->Stop();
  }
}

double AudioDevice::GetClock() const
{
  const double now = Time::GetUnscaledTime();
  // Paused time is subtracted, including the pause still running. At now = 100, with 5 seconds of
  // earlier pauses and a pause begun at 90, the clock reads 100 - 5 - 10 = 85, and it stays at 85
  // until the pause ends.
  return now - m_paused_total - (m_paused ? now - m_pause_began : 0.0);
}

void AudioDevice::SetPaused(bool paused)
{
  m_pause_requested = paused;
  ApplyPause();
}

void AudioDevice::SetFocusPaused(bool paused)
{
  m_focus_paused = paused;
  ApplyPause();
}

void AudioDevice::ApplyPause()
{
  const bool paused = m_pause_requested || m_focus_paused;
  // Only a change of the combined state goes on, so overlapping reasons count once. Requested at
  // 10, focus lost at 12 and regained at 15, request dropped at 20: m_pause_began stays 10 and the
  // total grows by 10.
  if (paused == m_paused) {
    return;
  }
  const double now = Time::GetUnscaledTime();
  if (paused) {
    m_pause_began = now;
  } else {
    m_paused_total += now - m_pause_began;
  }
  m_paused = paused;
  if (!m_headless) {
    if (paused) {
      MixerBackend::PauseAll();
    } else {
      MixerBackend::ResumeAll();
    }
  }
}

void AudioDevice::Record(const AudioSource& source, const AudioClip& clip, float volume, bool one_shot, bool loop)
{
  // Push hands out a slot that may hold an older play, so every field has to be written here; a
  // field added to AudioPlayRecord needs a line too, or it shows stale data.
  AudioPlayRecord& record = m_history.Push();
  record.source = source.GetIndex();
  record.clip_name.assign(clip.GetName()); // into the slot's own memory, kept from the last use
  record.volume = volume;
  record.pitch = clip.GetPitch();
  record.one_shot = one_shot;
  record.loop = loop;
  record.clock = GetClock();
}

AudioClip AudioDevice::Decode(const std::string& file, eAudioClipKind kind)
{
  if (!m_mixer_open) {
    Log::Warning("音声を読み込めません (ミキサーがありません): " + file);
    return {};
  }
  const std::string name = fs::path(file).stem().string();
  // Streams are opened in headless mode as well; the shortcut further down is for samples only.
  if (kind == eAudioClipKind::TYPE_STREAM) {
    MixerStream* stream = MixerBackend::LoadStream(file);
    if (stream == nullptr) {
      Log::Warning("音声を読み込めません: " + file + " (" + MixerBackend::GetError() + ")");
      return {};
    }
    const double length = MixerBackend::GetStreamLength(stream);
    return AudioClip::Make(name, file, length > 0.0 ? static_cast<float>(length) : 0.0f, nullptr, stream);
  }
  if (m_headless) {
    // Never heard: only the length is read (from the file's headers), no sample is decoded.
    MixerStream* probe = MixerBackend::LoadStream(file);
    if (probe == nullptr) {
      Log::Warning("音声を読み込めません: " + file + " (" + MixerBackend::GetError() + ")");
      return {};
    }
    const double length = MixerBackend::GetStreamLength(probe);
    // The probe served only for its length; the clip made below holds neither sample nor stream,
    // and GetKind still reports it as a sample.
    MixerBackend::FreeStream(probe);
    return AudioClip::Make(name, file, length > 0.0 ? static_cast<float>(length) : 0.0f, nullptr, nullptr);
  }
  MixerSample* sample = MixerBackend::LoadSample(file);
  if (sample == nullptr) {
    Log::Warning("音声を読み込めません: " + file + " (" + MixerBackend::GetError() + ")");
    return {};
  }
  // Decoded to the mixer's format: the length follows from the byte count.
  const double bytes_per_second = static_cast<double>(m_frequency) * m_output_channels * m_bytes_per_sample;
  // At 44100 Hz, 2 channels and 2 bytes per sample, a second takes 176400 bytes, so a sample of
  // 352800 bytes lasts 2 seconds. The check avoids dividing by zero when the format has an empty
  // field.
  const float length =
      bytes_per_second > 0.0 ? static_cast<float>(MixerBackend::GetSampleBytes(sample) / bytes_per_second) : 0.0f;
  return AudioClip::Make(name, file, length, sample, nullptr);
}

AudioClip AudioDevice::MakePitched(const AudioClip& clip, float ratio)
{
  // Rejecting a ratio of zero or less also protects the division of the length below.
  if (!clip || clip.GetKind() != eAudioClipKind::TYPE_SAMPLE || ratio <= 0.0f) {
    return {};
  }
  MixerSample* sample = nullptr;
  // A clip loaded headless has no sample; it skips the mixer and still gets its new length and
  // pitch.
  if (clip.GetSample() != nullptr) {
    sample = MixerBackend::MakePitched(clip.GetSample(), ratio);
    if (sample == nullptr) {
      return {};
    }
  }
  // Ratios multiply over repeated calls: a 2 second clip at ratio 1.25 lasts 1.6 seconds with
  // pitch 1.25, and that copy at ratio 2 lasts 0.8 seconds with pitch 2.5.
  return AudioClip::Make(clip.GetName(), clip.GetPath(), clip.GetLength() / ratio, sample, nullptr,
                         clip.GetPitch() * ratio);
}

AudioClip AudioDevice::LoadClip(const std::string& path, eAudioClipKind kind)
{
  const std::string base = Resolve(path);
  std::error_code error;
  // A path that already carries a known extension and exists is taken as it is.
  if (IsSoundFile(base) && fs::is_regular_file(base, error)) {
    return Decode(base, kind);
  }
  for (const char* ext : kExtensions) {
    // The extension is appended, not substituted, so a dot inside the name survives: "hit.v2"
    // becomes "hit.v2.ogg".
    const std::string file = base + ext;
    if (fs::is_regular_file(file, error)) {
      // The first existing file settles the result; if it fails to decode, the remaining
      // extensions are not tried.
      return Decode(file, kind);
    }
  }
  Log::Warning("音声ファイルがありません: " + path);
  return {};
}

std::vector<AudioClip> AudioDevice::LoadClipsInFolder(const std::string& folder, eAudioClipKind kind)
{
  const fs::path dir = Resolve(folder);
  std::error_code error;
  if (!fs::is_directory(dir, error)) {
    Log::Warning("音声のフォルダがありません: " + folder);
    return {};
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
    if (entry.is_regular_file(error) && IsSoundFile(entry.path())) {
      files.push_back(entry.path());
    }
  }
  // Directory iteration has no defined order; sorting makes the result the same on every system.
  std::sort(files.begin(), files.end());
  std::vector<AudioClip> clips;
  clips.reserve(files.size());
  for (const fs::path& file : files) {
    // A none clip converts to false and is left out. Files that differ only in extension, such as
    // "a.ogg" and "a.wav", both stay and give two clips named "a".
    if (AudioClip clip = Decode(file.string(), kind)) {
      clips.push_back(std::move(clip));
    }
  }
  return clips;
}
