/*
 * Walks the text once, growing a run character by character and closing it at each line break or
 * accepted tag. Sizes and colours nest on two separate stacks whose entry 0 is the label's own
 * style, so a closing tag brings back the style around it.
 */
#include "platform/render/Markup.h"

#include <charconv>

void Markup::Parse(std::string_view text, int base_size, bool rich, std::vector<TextRun>& out)
{
  out.clear();
  int depth_size = 0;  // nesting of <size>
  int depth_color = 0; // nesting of <color>
  int sizes[16] = {base_size};
  Color colors[16];
  bool has_colors[16] = {false};

  TextRun current;
  current.size = base_size;
  bool pending_break = false;

  // A break is held until the next run is closed, which then carries it, even when empty: "a\n\nb"
  // gives "a", an empty run and "b", the last two starting lines.
  auto flush = [&]() {
    if (!current.text.empty() || pending_break) {
      current.line_break = pending_break;
      out.push_back(current);
      pending_break = false;
    }
    current.text = {};
    current.size = sizes[depth_size];
    current.has_color = has_colors[depth_color];
    current.color = colors[depth_color];
  };

  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\n') {
      flush();
      pending_break = true;
      ++i;
      continue;
    }
    if (rich && c == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool handled = false;
        // Depth stops at 15, the last index of the 16 entries.
        if (tag.substr(0, 5) == "size=" && depth_size < 15) {
          int value = 0;
          const auto num = tag.substr(5);
          auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), value);
          // The whole value must be a positive number: "<size=12px>" stops at "p", is not handled,
          // and its "<" goes on as plain text.
          if (ec == std::errc() && p == num.data() + num.size() && value > 0) {
            // Flush before touching the stack: the finished run must keep the old size, and flush
            // resets the style from the current depth.
            flush();
            sizes[++depth_size] = value;
            current.size = value;
            handled = true;
          }
        } else if (tag == "/size" && depth_size > 0) {
          flush();
          --depth_size;
          current.size = sizes[depth_size];
          handled = true;
        } else if (tag.substr(0, 7) == "color=#" && depth_color < 15) {
          Color col;
          if (Color::FromHex(tag.substr(7), col)) {
            flush();
            ++depth_color;
            colors[depth_color] = col;
            has_colors[depth_color] = true;
            current.has_color = true;
            current.color = col;
            handled = true;
          }
        } else if (tag == "/color" && depth_color > 0) {
          flush();
          --depth_color;
          current.has_color = has_colors[depth_color];
          current.color = colors[depth_color];
          handled = true;
        }
        if (handled) {
          i = close + 1;
          continue;
        }
      }
    }
    // Runs are never split by anything but a tag or a line break, so a run is one span.
    current.text =
        current.text.empty() ? text.substr(i, 1) : std::string_view(current.text.data(), current.text.size() + 1);
    ++i;
  }
  flush();
}
