#pragma once
// A piece of music as note events per part, in beats, ready to be rendered.

#include "audio/Instrument.h"

#include <vector>

struct NoteEvent
{
  float beat;     // onset, in beats from the start
  float length;   // held, in beats
  int midi;       // pitch, or the drum of a drum part
  float velocity; // 0 … 1
};

struct Part
{
  eInstrument instrument;
  float gain = 1;      // level in the mix
  float reverb = 0.2f; // how much goes to the reverb
  float echo = 0;      // a dotted-eighth echo, 0 = none
  std::vector<NoteEvent> notes;
  float pan = 0; // place across the stereo field: −1 left … 1 right
};

struct Song
{
  float bpm = 120;
  int meter = 4; // beats per bar
  int bars = 32;
  float swing = 0; // 0 = straight; up to 0.33 delays off-beat eighths
  std::vector<Part> parts;

  /// The length of one pass of the loop, in seconds.
  float Seconds() const { return bars * meter * 60.0f / bpm; }
};
