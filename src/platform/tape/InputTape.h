#pragma once
// A tape of everything that enters the engine from outside, frame by frame: the frame's length on
// the real clock, the screen size when it changes, and the input routed in the frame (pointer
// presses, moves, releases and scrolls, keys, typed text, the text being composed, window focus).
// It also keeps the one answer the game asks of the world outside while it plays, whether the
// network is reachable (the house videos load only then), in the order the game asked.
// Together with the generator's seed this is all a run depends on, so a recorded tape played back
// makes the same frames happen again, whatever the window, the mouse and the clock do meanwhile.
//
// Recording appends each frame to a byte stream; playing reads the stream back in place of the
// platform's input. Attached with Engine::SetTape, the tape is the engine's input filter and
// reachability record: the engine calls BeginFrame before the frame's clocks advance, Input calls
// StepInput at the start of its routing, and NetworkReachability passes its answers through
// AnswerReachability; all are no-ops while the tape is off. A frame length is
// kept as the exact float the frame ran with (within 0 to 1 s), so playback feeds exactly what the
// game used.
//
// Stream layout of one frame (integers as LEB128 varints, coordinates as little-endian float32):
//   varint   zigzag(bits of the frame's float seconds - the previous frame's bits)
//   items    zero or more, each a tag byte and its values (see eItem in InputTape.cpp)
//   0        end of frame

#include "platform/io/NetworkReachability.h"
#include "platform/ui/Input.h"

#include <cstdint>
#include <string>
#include <vector>

class InputTape final : public InputFilter, public ReachabilityRecord
{
public:
  enum class eMode
  {
    TYPE_OFF,
    TYPE_RECORD,
    TYPE_PLAY,
  };

  /// The longest frame a tape may hold; a recording clamps to it, a player refuses more as damage.
  static constexpr float MAX_FRAME_SECONDS = 1.0f;
  /// The largest screen side a tape may hold, and the longest text of one frame.
  static constexpr uint32_t MAX_SCREEN_SIDE = 16384;
  static constexpr uint32_t MAX_TEXT_BYTES = 4096;

  /// The builds a tape replays on: the game's version and the physics library's. A tape made by
  /// another build may step the physics differently, so players refuse it.
  static std::string GetBuildId();

  /// Starts a new recording (the previous stream is dropped). `reserve_bytes` avoids growing the
  /// stream during the first minutes of play.
  void StartRecording(size_t reserve_bytes = 1 << 20);
  /// Starts feeding `stream` back, which must have passed Check with `frame_count` frames, and
  /// `answers` (one byte, 0 or 1, per reachability question, in order).
  void StartPlayback(std::vector<uint8_t> stream, int64_t frame_count, std::vector<uint8_t> answers = {});
  void Stop();

  eMode GetMode() const { return m_mode; }
  /// The recorded stream so far; whole frames only once the frame's input step ran.
  const std::vector<uint8_t>& GetStream() const { return m_stream; }
  /// The reachability answers recorded so far, one byte (0 or 1) each.
  const std::vector<uint8_t>& GetAnswers() const { return m_answers; }
  /// Frames recorded, or frames played so far.
  int64_t GetFrameCount() const { return m_frames; }
  /// Playing: true once every frame of the stream was fed (the next frame would have no input).
  bool IsFinished() const { return m_mode == eMode::TYPE_PLAY && m_frames >= m_frame_total; }

  /// Checks a stream before playing it: whole frames, known items, frame lengths, sizes and texts
  /// within bounds. Returns the frame count, or -1 with the reason in `error`.
  static int64_t Check(const std::vector<uint8_t>& stream, std::string& error);
  /// The screen size a checked stream's first frame gives; false when it has no frame.
  static bool GetFirstScreenSize(const std::vector<uint8_t>& stream, int& width, int& height);

  /// Engine hook at the start of a frame. Recording: records `real_seconds` (clamped to 0 … 1 s)
  /// and the screen size when it changed, and returns the length the frame runs with. Playing:
  /// returns the taped length and puts the taped screen size in `width` and `height`. Off:
  /// returns `real_seconds` unchanged.
  float BeginFrame(float real_seconds, int& width, int& height);
  /// NetworkReachability's hook. Recording: keeps `live` and returns it. Playing: returns the
  /// next recorded answer (false once they run out), whatever `live` says. Off: `live`.
  bool AnswerReachability(bool live) override;
  /// True while playing: the answers come from the tape alone.
  bool IsReplaying() const override { return m_mode == eMode::TYPE_PLAY; }
  /// Input hook before routing. Recording: appends the events queued for this frame. Playing:
  /// replaces whatever the platform queued by the taped events of this frame.
  void StepInput(Input& input) override;

private:
  /// Back to the first frame in `mode`, the stream kept.
  void Rewind(eMode mode);
  void PutVarint(uint64_t value);
  void PutFloat(float value);
  void PutText(const std::string& text);
  void EndFrame();
  /// Playing: reads the rest of the current frame's items into `input`'s queues (null: skips them).
  void ReadItems(Input* input);

  eMode m_mode = eMode::TYPE_OFF;
  std::vector<uint8_t> m_stream;
  size_t m_read = 0;
  std::vector<uint8_t> m_answers;
  size_t m_answer_read = 0;
  int64_t m_frames = 0;
  int64_t m_frame_total = 0;
  int64_t m_previous_bits = 0;
  bool m_frame_open = false;
  int m_width = 0;
  int m_height = 0;
  std::string m_composition;
  std::string m_error;   // playing: the first damage met (a checked stream has none)
  int64_t m_pixel_x = 0; // the last whole-pixel pointer position (see the pixel items)
  int64_t m_pixel_y = 0;
};
