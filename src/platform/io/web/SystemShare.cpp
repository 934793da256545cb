#include "platform/io/SystemBackend.h"

#include <emscripten.h>

// The browser's share sheet (navigator.share), with the picture when the browser takes files.
// It answers later; a player who closes it has simply not shared.
EM_JS(int, sorano_share, (const char* text, const char* subject, const char* file_path), {
  if (!navigator.share)
    return 0;
  var data = {text : UTF8ToString(text), title : UTF8ToString(subject)};
  var path = UTF8ToString(file_path);
  if (path) {
    try {
      var file = new File([FS.readFile(path)], "soranotama.png", {type : "image/png"});
      if (navigator.canShare && navigator.canShare({files : [file]}))
        data.files = [file];
    } catch (e) {
    }
  }
  navigator.share(data).catch(function(e){});
  return 1;
});

bool SystemBackend::Share(const std::string& text, const std::string& subject, const std::string& file_path)
{
  return sorano_share(text.c_str(), subject.c_str(), file_path.c_str()) != 0;
}
