#include "platform/audio/AudioLimiter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

AudioLimiter::AudioLimiter(int rate, float release_seconds)
{
  assert(rate > 0 && release_seconds > 0.0f && "a limiter needs a sample rate and a release time");
  // A one-pole recovery reaching 1 − 1/e of the way in release_seconds.
  m_release = 1.0f - std::exp(-1.0f / (release_seconds * static_cast<float>(rate)));
  Reset();
}

void AudioLimiter::Reset()
{
  m_delay.fill(0.0f);
  m_pos = 0;
  m_min_head = 0;
  m_min_size = 0;
  m_held = 1.0f;
  m_ramp.fill(1.0f);
  m_ramp_pos = 0;
  m_ramp_sum = LOOKAHEAD;
  m_gain = 1.0f;
  m_frame = 0;
}

void AudioLimiter::Process(float* samples, int frames, int channels)
{
  assert(channels >= 1 && channels <= MAX_CHANNELS && "the limiter takes mono or stereo");
  for (int f = 0; f < frames; ++f) {
    float* frame = samples + static_cast<ptrdiff_t>(f) * channels;
    // The gain this frame needs to sit at the threshold (all channels turned down together, so
    // the stereo image stays where it was).
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) {
      peak = std::max(peak, std::fabs(frame[c]));
    }
    const float need = peak > THRESHOLD ? THRESHOLD / peak : 1.0f;

    // Into the sliding minimum: later frames that need no less than this one can never be the
    // minimum again while this one is in the window.
    while (m_min_size > 0) {
      const int back = (m_min_head + m_min_size - 1) % RING;
      if (m_min_gain[static_cast<size_t>(back)] < need) {
        break;
      }
      --m_min_size;
    }
    const int slot = (m_min_head + m_min_size) % RING;
    m_min_gain[static_cast<size_t>(slot)] = need;
    m_min_frame[static_cast<size_t>(slot)] = m_frame;
    ++m_min_size;
    if (m_min_frame[static_cast<size_t>(m_min_head)] <= m_frame - LOOKAHEAD - 1) {
      m_min_head = (m_min_head + 1) % RING;
      --m_min_size;
    }
    const float window_min = m_min_gain[static_cast<size_t>(m_min_head)];

    // Down at once to what the window needs, back up slowly.
    m_held = window_min < m_held ? window_min : std::min(window_min, m_held + (1.0f - m_held) * m_release);
    // The mean of the held gain over the window falls along a ramp that reaches the held value
    // exactly when the frame that needed it leaves the delay.
    m_ramp_sum += m_held - m_ramp[static_cast<size_t>(m_ramp_pos)];
    m_ramp[static_cast<size_t>(m_ramp_pos)] = m_held;
    m_ramp_pos = (m_ramp_pos + 1) % LOOKAHEAD;
    m_gain = static_cast<float>(std::min(1.0, m_ramp_sum / LOOKAHEAD));

    // Out of the delay line: the frame that came in LOOKAHEAD frames ago.
    float* delayed = m_delay.data() + static_cast<ptrdiff_t>(m_pos) * MAX_CHANNELS;
    for (int c = 0; c < channels; ++c) {
      const float in = frame[c];
      frame[c] = std::clamp(delayed[c] * m_gain, -1.0f, 1.0f);
      delayed[c] = in;
    }
    m_pos = (m_pos + 1) % LOOKAHEAD;
    ++m_frame;
  }
}
