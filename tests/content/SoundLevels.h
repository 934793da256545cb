#pragma once
// Levels of a decoded clip as a listener would judge them: peak and RMS in dB below full
// scale, loudness in LUFS (K-weighted and gated, the broadcast measure, so that a bright hiss
// and a deep thump of the same RMS are weighed as the ear weighs them), clipped samples, and
// the constant offset it carries, and the jumps a loop seam or a clip's ends would click with.

#include "content/ContentFiles.h"

class SoundLevels
{
public:
  /// Highest absolute sample of all channels, in dBFS (−inf for silence).
  static double PeakDb(const Clip& clip);
  /// Root mean square of the first channel, in dBFS.
  static double RmsDb(const Clip& clip);
  /// Integrated loudness in LUFS over all channels: 400 ms blocks with the absolute (−70) and
  /// relative (−10 LU) gates; a clip shorter than a block is measured as one block.
  static double Loudness(const Clip& clip);
  /// The constant offset: the largest mean of any channel, signed (0 for a clip centred on
  /// silence, as every clip should be).
  static double DcOffset(const Clip& clip);
  /// Samples at or beyond full scale (|v| ≥ 0.999), all channels.
  static int ClippedSamples(const Clip& clip);
  /// The jump from the last sample back to the first (a looping track's seam), first channel.
  static double SeamStep(const Clip& clip);
  /// The `share` quantile (0 … 1) of the jumps between neighbouring samples, first channel:
  /// what the clip's own sound does from sample to sample, to set a seam's jump against.
  static double StepQuantile(const Clip& clip, double share);
};
