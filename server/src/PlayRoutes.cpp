/*
 * Loads a web build into memory once, with a compressed copy and a content tag for each file, and
 * registers the routes that serve it. All disk reads, compression and hashing happen inside
 * Register; a request only looks up a name in the finished map. The handler shares ownership of
 * that map, which is not changed after Register returns.
 */
#include "PlayRoutes.h"

#include "GameServer.h"
#include "Log.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace {
struct PlayFile
{
  std::string type;
  std::string body;
  std::string gzipped; // empty when compressing does not pay
  std::string etag;
};

// The files of a web build by their ending; nothing else in the folder is served.
const std::pair<const char*, const char*> TYPES[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".data", "application/octet-stream"},
    {".webmanifest", "application/manifest+json"},
    {".png", "image/png"},
};

// Compresses in a single call and returns an empty string on failure, which the caller treats like
// a copy not worth keeping.
std::string Gzip(const std::string& data)
{
  z_stream z{};
  // 16 + MAX_WBITS: a gzip wrapper rather than a bare zlib stream.
  if (deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return {};
  }
  // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can reach the end of
  // the stream without a loop to grow the buffer.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  // Cuts the buffer from the worst case to the bytes really written; total_out belongs to the
  // stream state, so it is read before that is closed.
  out.resize(z.total_out);
  deflateEnd(&z);
  return result == Z_STREAM_END ? out : std::string();
}

// The first 12 bytes of the SHA-256 as 24 hex digits. The double quotes are part of the value,
// since HTTP's ETag syntax requires them.
std::string ContentTag(const std::string& data)
{
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
  static const char HEX[] = "0123456789abcdef";
  std::string tag = "\"";
  for (unsigned int i = 0; i < 12 && i < length; ++i) {
    // High half first: the byte 0xAF adds "a", then "f".
    tag += HEX[digest[i] >> 4];
    tag += HEX[digest[i] & 15];
  }
  return tag + "\"";
}

std::string ReadWhole(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool AcceptsGzip(const httplib::Request& req)
{
  return req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos;
}
} // namespace

void PlayRoutes::Register(GameServer& server)
{
  const std::string& folder = server.Settings().web_dir;
  if (folder.empty()) {
    return;
  }
  auto files = std::make_shared<std::map<std::string, PlayFile>>();
  // With `ec`, a folder that cannot be opened gives an empty loop instead of an exception; the
  // check after the loop turns it into the runtime_error.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) {
      continue;
    }
    const std::string name = entry.path().filename().string();
    for (const auto& [ending, type] : TYPES) {
      // The name must be longer than its ending, so a file called just ".js" is skipped.
      if (name.size() > std::string(ending).size() && name.ends_with(ending)) {
        PlayFile file;
        file.type = type;
        file.body = ReadWhole(entry.path());
        // PNG data is already deflated, so a second pass would gain next to nothing. For the rest,
        // a 1000-byte body keeps a copy of 900 bytes (9000 is not above 9000) but drops one of
        // 901.
        if (file.type != "image/png") {
          file.gzipped = Gzip(file.body);
          // Kept only when it saves a tenth or more.
          if (file.gzipped.size() * 10 > file.body.size() * 9) {
            file.gzipped.clear();
          }
        }
        file.etag = ContentTag(file.body);
        (*files)[name] = std::move(file);
      }
    }
  }
  if (ec || files->find("index.html") == files->end() || files->find("sorano.wasm") == files->end()) {
    throw std::runtime_error("--web-dir " + folder +
                             " holds no web build (index.html and sorano.wasm; see bash scripts/web.sh)");
  }
  // `bytes` counts the plain bodies, `sent` what a client accepting gzip would download; files
  // without a compressed copy count in full in both.
  size_t bytes = 0;
  size_t sent = 0;
  for (const auto& [name, file] : *files) {
    bytes += file.body.size();
    sent += file.gzipped.empty() ? file.body.size() : file.gzipped.size();
  }
  Log::Info("the browser's game is served at /play/ from " + folder + " (" + std::to_string(files->size()) +
            " files, " + std::to_string(bytes / 1024) + " KiB, " + std::to_string(sent / 1024) + " KiB compressed)");

  // Relative links on a page at /play would resolve against the root, so the browser is sent to
  // the address with the slash.
  server.Route("GET", "/play", "/play",
               [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/play/"); });
  // The pattern admits no slash, and the name is only a key into the map, never a path to open.
  // Capturing `files` by value keeps the map alive after Register returns.
  server.Route("GET", R"(/play/([A-Za-z0-9_.-]*))", "/play/{file}",
               [files](const httplib::Request& req, httplib::Response& res) {
                 std::string name = req.matches[1];
                 if (name.empty()) {
                   name = "index.html";
                 }
                 // The page runs threads only when it is isolated from other origins.
                 res.set_header("Cross-Origin-Opener-Policy", "same-origin");
                 res.set_header("Cross-Origin-Embedder-Policy", "require-corp");
                 res.set_header("Cross-Origin-Resource-Policy", "same-origin");
                 res.set_header("X-Content-Type-Options", "nosniff");
                 // The headers above are set before the lookup, so the 404 answer carries them
                 // too.
                 const auto it = files->find(name);
                 if (it == files->end()) {
                   GameServer::Fail(res, 404, "not_found", "no such file of the game");
                   return;
                 }
                 const PlayFile& file = it->second;
                 // Revalidated on every visit: a new build is seen at once, an unchanged one
                 // costs a "not modified".
                 res.set_header("Cache-Control", "no-cache");
                 res.set_header("ETag", file.etag);
                 // Tells caches that the answer depends on the request's Accept-Encoding, so a
                 // gzip copy is not handed to a client that did not ask for one.
                 res.set_header("Vary", "Accept-Encoding");
                 // A missing header reads as an empty string, which never equals a quoted tag, so
                 // a first visit gets the file. ETag and Cache-Control are already set here and go
                 // out with the 304.
                 if (req.get_header_value("If-None-Match") == file.etag) {
                   res.status = 304;
                   return;
                 }
                 if (!file.gzipped.empty() && AcceptsGzip(req)) {
                   res.set_header("Content-Encoding", "gzip");
                   res.set_content(file.gzipped, file.type);
                 } else {
                   res.set_content(file.body, file.type);
                 }
               });
}
