#include "platform/render/LineBreak.h"

#include <algorithm>
#include <array>

namespace {
// Characters a line may not start with: closing brackets and quotes, punctuation, iteration
// marks, the long vowel mark, small kana (also half-width), ellipses and units that follow a
// number. Sorted, for the binary search.
constexpr auto NO_START = std::to_array<uint32_t>({
    U'!',  U'%',  U')',  U',',  U'.',  U':',  U';',  U'?',  U']',  U'}',  U'°',  U'»',  U'‐',  U'’',  U'”',  U'‥',
    U'…',  U'‰',  U'‼',  U'⁇',  U'⁈',  U'⁉',  U'℃',  U'、', U'。', U'々', U'〉', U'》', U'」', U'』', U'】', U'〕',
    U'〗', U'〙', U'〟', U'〻', U'ぁ', U'ぃ', U'ぅ', U'ぇ', U'ぉ', U'っ', U'ゃ', U'ゅ', U'ょ', U'ゎ', U'ゕ', U'ゖ',
    U'゛', U'゜', U'ゝ', U'ゞ', U'゠', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ッ', U'ャ', U'ュ', U'ョ', U'ヮ', U'ヵ',
    U'ヶ', U'・', U'ー', U'ヽ', U'ヾ', U'ㇰ', U'ㇱ', U'ㇲ', U'ㇳ', U'ㇴ', U'ㇵ', U'ㇶ', U'ㇷ', U'ㇸ', U'ㇹ', U'ㇺ',
    U'ㇻ', U'ㇼ', U'ㇽ', U'ㇾ', U'ㇿ', U'！', U'％', U'）', U'，', U'．', U'：', U'；', U'？', U'］', U'｝', U'｠',
    U'｡',  U'｣',  U'､',  U'･',  U'ｧ',  U'ｨ',  U'ｩ',  U'ｪ',  U'ｫ',  U'ｬ',  U'ｭ',  U'ｮ',  U'ｯ',  U'ｰ',  U'ﾞ',  U'ﾟ',
});
// Characters a line may not end with: opening brackets and quotes.
constexpr auto NO_END = std::to_array<uint32_t>({
    U'(',  U'[',  U'{',  U'«',  U'‘',  U'“',  U'〈', U'《', U'「', U'『',
    U'【', U'〔', U'〖', U'〘', U'〝', U'（', U'［', U'｛', U'｟', U'｢',
});
static_assert(std::is_sorted(NO_START.begin(), NO_START.end()) && std::is_sorted(NO_END.begin(), NO_END.end()));

bool IsSpace(uint32_t cp)
{
  return cp == U' ' || cp == U'\t';
}

// A letter, digit or sign of a word written in Latin letters (or Greek, Cyrillic, …): everything
// below the CJK blocks that is no space, no bracket and no punctuation a line may break at.
bool IsWordCharacter(uint32_t cp)
{
  return cp > U' ' && cp < 0x2E80 && !IsSpace(cp);
}

// The code point starting at byte `i` of `text` and its length in bytes (a bad byte is one
// character of its own).
uint32_t Decode(std::string_view text, size_t i, size_t& length)
{
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > text.size()) {
    n = 1;
  }
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
  for (size_t k = 1; k < n; ++k) {
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  length = n;
  return cp;
}

struct Position
{
  size_t run = 0;
  size_t byte = 0;
};

struct Character
{
  uint32_t cp = 0;
  Position at;
  size_t length = 0;
};

// Where the line from `start` breaks when the character at `over` is the first that does not
// fit: before the last character the rules let begin a line, at least one character in.
Position FindBreak(const std::vector<TextRun>& runs, Position start, Position over)
{
  static thread_local std::vector<Character> line;
  line.clear();
  for (size_t r = start.run; r <= over.run; ++r) {
    const std::string_view text = runs[r].text;
    const size_t end = r == over.run ? over.byte + 1 : text.size();
    for (size_t i = r == start.run ? start.byte : 0; i < end && i < text.size();) {
      Character c;
      c.cp = Decode(text, i, c.length);
      c.at = {r, i};
      line.push_back(c);
      i += c.length;
    }
  }
  for (size_t j = line.size() - 1; j >= 1; --j) {
    if (LineBreak::CanBreakBetween(line[j - 1].cp, line[j].cp)) {
      return line[j].at;
    }
  }
  // No place the rules allow: break where the line is full, keeping one character at least.
  if (line.size() >= 2) {
    return line.back().at;
  }
  return {line[0].at.run, line[0].at.byte + line[0].length};
}

// Appends the line from `from` up to `to` (not included) to `out`. `starts_line` marks its first
// run; `trim` drops the spaces at its end (a line ended by wrapping).
void Emit(const std::vector<TextRun>& runs, Position from, Position to, bool starts_line, bool trim,
          std::vector<TextRun>& out)
{
  const size_t first = out.size();
  const size_t last_run = to.byte == 0 && to.run > from.run ? to.run - 1 : std::min(to.run, runs.size() - 1);
  for (size_t r = from.run; r <= last_run; ++r) {
    const std::string_view text = runs[r].text;
    const size_t begin = r == from.run ? from.byte : 0;
    const size_t end = r == to.run ? to.byte : text.size();
    TextRun piece = runs[r];
    piece.text = text.substr(begin, end > begin ? end - begin : 0);
    piece.line_break = false;
    out.push_back(piece);
  }
  if (trim) {
    for (size_t k = out.size(); k > first; --k) {
      std::string_view& t = out[k - 1].text;
      while (!t.empty() && t.back() == ' ') {
        t.remove_suffix(1);
      }
      if (!t.empty()) {
        break;
      }
    }
  }
  // Empty pieces go, unless the line is nothing else (an empty line keeps its height).
  const auto kept = std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                                   [](const TextRun& run) { return run.text.empty(); });
  if (kept == out.begin() + static_cast<std::ptrdiff_t>(first) && out.size() > first) {
    out.resize(first + 1);
  } else {
    out.erase(kept, out.end());
  }
  if (out.size() > first) {
    out[first].line_break = starts_line;
  }
}
} // namespace

bool LineBreak::CanStartLine(uint32_t cp)
{
  return !std::binary_search(NO_START.begin(), NO_START.end(), cp);
}

bool LineBreak::CanEndLine(uint32_t cp)
{
  return !std::binary_search(NO_END.begin(), NO_END.end(), cp);
}

bool LineBreak::CanBreakBetween(uint32_t before, uint32_t after)
{
  if (!CanStartLine(after) || !CanEndLine(before)) {
    return false;
  }
  if (IsSpace(before) || IsSpace(after)) {
    return true;
  }
  return !(IsWordCharacter(before) && IsWordCharacter(after));
}

void LineBreak::Wrap(const std::vector<TextRun>& runs, float max_width, const LineMeasure& measure,
                     std::vector<TextRun>& out)
{
  out.clear();
  Position start;
  bool wrapped = false; // the line begins where the last one was wrapped
  while (start.run < runs.size()) {
    // A run used up by the last line: the next begins with the run after it.
    if (start.byte > 0 && start.byte >= runs[start.run].text.size()) {
      ++start.run;
      start.byte = 0;
      if (start.run >= runs.size()) {
        break;
      }
      wrapped = wrapped && !runs[start.run].line_break;
    }
    const bool starts_line = wrapped || (start.byte == 0 && runs[start.run].line_break);
    // Fill the line up to the text's next line break or the first character that does not fit.
    float x = 0.0f;
    size_t r = start.run;
    bool full = false;
    Position over;
    for (; r < runs.size(); ++r) {
      if (r > start.run && runs[r].line_break) {
        break;
      }
      const size_t from = r == start.run ? start.byte : 0;
      const std::string_view rest = runs[r].text.substr(from);
      if (rest.empty()) {
        continue;
      }
      const size_t fit = measure.Fit(runs[r], rest, max_width - x);
      if (fit >= rest.size()) {
        x += measure.Width(runs[r], rest);
        continue;
      }
      full = true;
      over = {r, from + fit};
      break;
    }
    if (!full) {
      Emit(runs, start, {r, 0}, starts_line, false, out);
      start = {r, 0};
      wrapped = false;
      continue;
    }
    Position end = FindBreak(runs, start, over);
    Emit(runs, start, end, starts_line, true, out);
    // The spaces at the break belong to neither line.
    while (end.run < runs.size()) {
      const std::string_view text = runs[end.run].text;
      if (end.byte < text.size() && text[end.byte] == ' ') {
        ++end.byte;
      } else if (end.byte >= text.size() && end.run + 1 < runs.size() && !runs[end.run + 1].line_break) {
        ++end.run;
        end.byte = 0;
      } else {
        break;
      }
    }
    start = end;
    wrapped = true;
  }
}
