#include "platform/render/Resources.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/render/PictureBackend.h"
#include "platform/render/PictureLoader.h"
#include "platform/render/RenderBackend.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <unordered_map>

namespace {
struct TextureEntry
{
  NativeTexture* texture = nullptr;
  NativeTexture* white = nullptr;   // the alpha shape filled white, made on first use or by MakeWhite
  NativePicture* picture = nullptr; // kept for pictures so the white variant can be made
  int width = 0;
  int height = 0;
  uint32_t generation = 1; // of the slot; the handle carries it, so a freed slot's old handles fail
  bool used = false;
  bool arriving = false; // a reserved texture whose picture the loader is still decoding: drawn as none
};

// A texture handle is the slot index in the low bits and the slot's generation in the high bits.
// A slot whose generation would wrap is retired for good instead of being reused.
constexpr uint32_t INDEX_BITS = 16;
constexpr uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;
constexpr uint32_t MAX_GENERATION = (1u << (32 - INDEX_BITS)) - 1;

uint32_t MakeHandle(uint32_t index, uint32_t generation)
{
  return index | (generation << INDEX_BITS);
}

struct PathHash
{
  using is_transparent = void; // looked up by string_view: no string is made to find a sprite
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Store
{
  NativeRenderer* renderer = nullptr;
  std::vector<TextureEntry> textures = std::vector<TextureEntry>(1); // id 0 = none
  std::vector<uint32_t> free_ids;
  size_t retired = 0;                                                         // slots whose generations ran out
  std::unordered_map<std::string, Sprite, PathHash, std::equal_to<>> sprites; // by path
  std::unordered_map<std::string, std::vector<Sprite>> lists;
  std::unordered_map<std::string, uint32_t, PathHash, std::equal_to<>> reserved; // blank textures by path
  std::set<std::string> warned;
  std::unique_ptr<PictureLoader> loader; // pictures asked for ahead of use
  std::vector<std::string> arriving;     // sprites taken before their pictures were decoded
  int64_t whites_made = 0;
  int64_t textures_made = 0; // every texture made: pictures, blanks, rasterised text, white variants
};

Store& S()
{
  static Store store;
  return store;
}

void DestroyEntry(TextureEntry& e)
{
  const uint32_t generation = e.generation;
  if (e.texture != nullptr) {
    RenderBackend::DestroyTexture(e.texture);
  }
  if (e.white != nullptr) {
    RenderBackend::DestroyTexture(e.white);
  }
  if (e.picture != nullptr) {
    PictureBackend::Free(e.picture);
  }
  e = {};
  e.generation = generation;
}

// The entry a handle names, or null when the handle is none, stale or out of range.
TextureEntry* Lookup(uint32_t handle)
{
  auto& textures = S().textures;
  const uint32_t index = handle & INDEX_MASK;
  if (index == 0 || index >= textures.size()) {
    return nullptr;
  }
  TextureEntry& e = textures[index];
  return e.used && e.generation == (handle >> INDEX_BITS) ? &e : nullptr;
}

void WarnOnce(const std::string& path, const std::string& what)
{
  if (S().warned.insert(path).second) {
    Log::Warning("リソースが見つかりません: " + path + " (" + what + ")");
  }
}

std::string FindFile(const std::string& path)
{
  static const char* extensions[] = {".png", ".jpg", ".bmp", ""};
  for (const char* ext : extensions) {
    std::string full = Paths::Asset(path + ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(full, ec)) {
      return full;
    }
  }
  return {};
}

bool IsNumber(const std::string& s)
{
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

void Resources::Init(NativeRenderer* renderer)
{
  S().renderer = renderer;
  // Room for every slot a busy run frees at once (label textures come and go), so that freeing
  // one never grows the list in play.
  S().free_ids.reserve(1024);
  S().textures.reserve(1024);
  S().arriving.reserve(8);
  if (S().loader == nullptr) {
    S().loader = std::make_unique<PictureLoader>();
  }
}

void Resources::Prefetch(std::string_view path)
{
  Store& s = S();
  if (s.loader == nullptr || s.sprites.find(path) != s.sprites.end()) {
    return;
  }
  s.loader->Request(path);
}

void Resources::Shutdown()
{
  Store& s = S();
  s.arriving.clear();
  for (TextureEntry& e : s.textures) {
    DestroyEntry(e);
  }
  // The slots stay with their generations, so sprites taken before stay stale afterwards.
  s.free_ids.clear();
  s.retired = 0;
  for (uint32_t i = static_cast<uint32_t>(s.textures.size()) - 1; i >= 1; --i) {
    TextureEntry& e = s.textures[i];
    if (e.generation < MAX_GENERATION) {
      e.generation++;
      s.free_ids.push_back(i);
    } else {
      s.retired++;
    }
  }
  s.sprites.clear();
  s.lists.clear();
  s.reserved.clear();
  s.warned.clear();
  s.loader.reset();
  s.renderer = nullptr;
}

namespace {
// A slot for a made texture of `width` × `height`; its handle, or 0 (the texture destroyed) when
// the table is full. `picture` (may be null) is kept for the white variant.
uint32_t TakeSlot(NativeTexture* texture, int width, int height, NativePicture* picture)
{
  Store& s = S();
  uint32_t id;
  if (!s.free_ids.empty()) {
    id = s.free_ids.back();
    s.free_ids.pop_back();
  } else {
    if (s.textures.size() > INDEX_MASK) {
      Log::Error("テクスチャが多すぎます (texture table full)");
      RenderBackend::DestroyTexture(texture);
      return 0;
    }
    id = static_cast<uint32_t>(s.textures.size());
    s.textures.push_back({});
  }
  s.textures_made++;
  TextureEntry& e = s.textures[id];
  e.texture = texture;
  e.white = nullptr;
  e.width = width;
  e.height = height;
  e.used = true;
  e.picture = picture;
  return MakeHandle(id, e.generation);
}
} // namespace

uint32_t Resources::AddTexture(NativePicture* picture, bool keep_picture)
{
  Store& s = S();
  if (s.renderer == nullptr || picture == nullptr) {
    if (picture != nullptr && !keep_picture) {
      PictureBackend::Free(picture);
    }
    return 0;
  }
  NativeTexture* texture = RenderBackend::CreateTexture(s.renderer, picture);
  if (texture == nullptr) {
    Log::Error(std::string("テクスチャを作れません: ") + RenderBackend::GetError());
    PictureBackend::Free(picture);
    return 0;
  }
  const uint32_t id = TakeSlot(texture, PictureBackend::GetWidth(picture), PictureBackend::GetHeight(picture),
                               keep_picture ? picture : nullptr);
  if (!keep_picture || id == 0) {
    PictureBackend::Free(picture);
  }
  return id;
}

uint32_t Resources::AddBlankTexture(int width, int height)
{
  Store& s = S();
  if (s.renderer == nullptr) {
    return 0;
  }
  NativeTexture* texture = RenderBackend::CreateBlankTexture(s.renderer, width, height);
  if (texture == nullptr) {
    Log::Error(std::string("テクスチャを作れません: ") + RenderBackend::GetError());
    return 0;
  }
  return TakeSlot(texture, width, height, nullptr);
}

bool Resources::UpdateTexture(uint32_t id, const uint8_t* rgba)
{
  TextureEntry* e = Lookup(id);
  if (e == nullptr || e->texture == nullptr) {
    return false;
  }
  if (!RenderBackend::UpdateTexture(e->texture, e->width, e->height, rgba)) {
    return false;
  }
  if (e->white != nullptr && e->picture != nullptr) {
    // The white shape follows the picture: it is made again on its next use.
    RenderBackend::DestroyTexture(e->white);
    e->white = nullptr;
  } else if (e->white != nullptr) {
    // Made ahead, its picture let go: the shape is refreshed from the new pixels.
    std::vector<uint8_t> shape(rgba, rgba + static_cast<size_t>(e->width) * e->height * 4);
    for (size_t i = 0; i < shape.size(); i += 4) {
      shape[i] = shape[i + 1] = shape[i + 2] = 255;
    }
    RenderBackend::UpdateTexture(e->white, e->width, e->height, shape.data());
  }
  return true;
}

bool Resources::UpdateTextureRect(uint32_t id, int x, int y, int width, int height, const uint8_t* rgba)
{
  TextureEntry* e = Lookup(id);
  if (e == nullptr || e->texture == nullptr || x < 0 || y < 0 || x + width > e->width || y + height > e->height) {
    return false;
  }
  return RenderBackend::UpdateTextureRect(e->texture, x, y, width, height, rgba);
}

void Resources::ReserveRefill(int width, int height)
{
  // Where the renderer keeps RGBA as it is, pixels go into the texture directly: no buffer.
  if (S().renderer == nullptr || RenderBackend::TakesRgba(S().renderer)) {
    return;
  }
  RenderBackend::ReserveUpdate(width, height);
}

void Resources::FreeTexture(uint32_t id)
{
  TextureEntry* e = Lookup(id);
  if (e == nullptr) {
    return;
  }
  DestroyEntry(*e);
  if (e->generation < MAX_GENERATION) {
    e->generation++;
    S().free_ids.push_back(id & INDEX_MASK);
  } else {
    S().retired++;
  }
}

NativeTexture* Resources::GetTexture(uint32_t id, bool white)
{
  Store& s = S();
  TextureEntry* found = Lookup(id);
  if (found == nullptr) {
    return nullptr;
  }
  TextureEntry& e = *found;
  if (e.arriving) {
    return nullptr; // its picture is not in yet
  }
  if (!white) {
    return e.texture;
  }
  if (e.white == nullptr && e.picture != nullptr) {
    e.white = RenderBackend::CreateWhiteTexture(s.renderer, e.picture, e.texture);
    s.whites_made += e.white != nullptr ? 1 : 0;
    s.textures_made += e.white != nullptr ? 1 : 0;
  }
  return e.white != nullptr ? e.white : e.texture;
}

bool Resources::MakeWhite(uint32_t id)
{
  Store& s = S();
  TextureEntry* e = Lookup(id);
  if (e == nullptr || s.renderer == nullptr) {
    return false;
  }
  if (e->white == nullptr && e->picture != nullptr) {
    // The picture is let go below, so it is whitened itself rather than a copy of it.
    e->white = RenderBackend::CreateWhiteTexture(s.renderer, e->picture, e->texture, true);
    s.whites_made += e->white != nullptr ? 1 : 0;
    s.textures_made += e->white != nullptr ? 1 : 0;
  }
  if (e->white == nullptr) {
    return false;
  }
  // The picture was kept only to make the shape: letting it go keeps the memory where it was.
  if (e->picture != nullptr) {
    PictureBackend::Free(e->picture);
    e->picture = nullptr;
  }
  return true;
}

int64_t Resources::GetWhiteMadeCount()
{
  return S().whites_made;
}

int64_t Resources::GetTextureMadeCount()
{
  return S().textures_made;
}

Vec2 Resources::GetTextureSize(uint32_t id)
{
  const TextureEntry* e = Lookup(id);
  if (e == nullptr) {
    return {0, 0};
  }
  return {static_cast<float>(e->width), static_cast<float>(e->height)};
}

size_t Resources::GetTextureCount()
{
  return S().textures.size() - 1 - S().free_ids.size() - S().retired;
}

bool Resources::Exists(const std::string& path)
{
  return !FindFile(path).empty();
}

namespace {
std::string_view FileName(std::string_view path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The texture reserved for `path` with `picture` copied in and the picture freed; 0 (the
// reservation let go, the picture still the caller's) when none fits.
uint32_t FillReserved(const std::string& path, NativePicture* picture)
{
  Store& s = S();
  const auto it = s.reserved.find(path);
  if (it == s.reserved.end()) {
    return 0;
  }
  const uint32_t id = it->second;
  s.reserved.erase(it);
  TextureEntry* e = Lookup(id);
  const uint8_t* rgba = PictureBackend::GetTightRgba(picture);
  if (e == nullptr || rgba == nullptr || PictureBackend::GetWidth(picture) != e->width ||
      PictureBackend::GetHeight(picture) != e->height || !Resources::UpdateTexture(id, rgba)) {
    Resources::FreeTexture(id);
    return 0;
  }
  // A large picture reserved ahead is a backdrop, which never flashes: a screen's worth of
  // memory is not kept for a white variant it would never make.
  PictureBackend::Free(picture);
  return id;
}

// The sprite of a decoded picture, made a texture (or put into the one reserved for it) and kept
// under `path`.
Sprite AddSprite(const std::string& path, NativePicture* picture)
{
  Sprite sprite;
  sprite.source = {0, 0, static_cast<float>(PictureBackend::GetWidth(picture)),
                   static_cast<float>(PictureBackend::GetHeight(picture))};
  sprite.texture = FillReserved(path, picture);
  if (sprite.texture == 0) {
    sprite.texture = Resources::AddTexture(picture, true);
  }
  // The monsters and bosses are small pixel art drawn large: keep their pixels crisp.
  if (sprite.texture != 0 && (path.rfind("Image/Enemy/", 0) == 0 || path.rfind("Image/Boss/", 0) == 0)) {
    RenderBackend::SetPixelated(Lookup(sprite.texture)->texture);
  }
  sprite.path = path;
  sprite.name = FileName(path);
  if (sprite.texture != 0) {
    S().sprites[path] = sprite;
  }
  return sprite;
}
} // namespace

Sprite Resources::LoadSprite(std::string_view path_view)
{
  Store& s = S();
  if (auto it = s.sprites.find(path_view); it != s.sprites.end()) {
    return it->second;
  }
  const std::string path(path_view);
  if (const auto reserved = s.reserved.find(path);
      reserved != s.reserved.end() && s.loader != nullptr && s.loader->IsDecoding(path)) {
    // Not waited for: the reserved texture stands for it, drawn once Update puts the picture in.
    if (TextureEntry* e = Lookup(reserved->second); e != nullptr) {
      e->arriving = true;
      Sprite sprite;
      sprite.texture = reserved->second;
      sprite.source = {0, 0, static_cast<float>(e->width), static_cast<float>(e->height)};
      sprite.path = path;
      sprite.name = FileName(path);
      s.reserved.erase(reserved);
      s.arriving.push_back(path);
      s.sprites[path] = sprite;
      return sprite;
    }
  }
  // Decoded ahead on the loader's thread when it was asked for (Prefetch), else here.
  NativePicture* picture = s.loader != nullptr ? s.loader->Take(path) : nullptr;
  if (picture == nullptr) {
    const std::string file = FindFile(path);
    if (file.empty()) {
      WarnOnce(path, "no file");
      return {};
    }
    picture = PictureBackend::Decode(file);
    if (picture == nullptr) {
      WarnOnce(path, PictureBackend::GetError());
      return {};
    }
  }
  return AddSprite(path, picture);
}

void Resources::Update()
{
  Store& s = S();
  for (size_t i = 0; i < s.arriving.size();) {
    const std::string& path = s.arriving[i];
    if (s.loader->IsDecoding(path)) {
      ++i;
      continue;
    }
    NativePicture* picture = s.loader->Take(path); // decoded: taken without a wait
    const auto it = s.sprites.find(path);
    TextureEntry* e = it != s.sprites.end() ? Lookup(it->second.texture) : nullptr;
    const uint8_t* rgba = picture != nullptr ? PictureBackend::GetTightRgba(picture) : nullptr;
    if (e != nullptr && e->arriving) {
      if (rgba != nullptr && PictureBackend::GetWidth(picture) == e->width &&
          PictureBackend::GetHeight(picture) == e->height && UpdateTexture(it->second.texture, rgba)) {
        e->arriving = false;
      } else {
        WarnOnce(path, picture == nullptr ? "no picture" : "its size changed");
      }
    }
    if (picture != nullptr) {
      PictureBackend::Free(picture);
    }
    if (i + 1 != s.arriving.size()) {
      s.arriving[i] = std::move(s.arriving.back());
    }
    s.arriving.pop_back();
  }
}

void Resources::ReserveTexture(std::string_view path_view)
{
  Store& s = S();
  if (s.renderer == nullptr || s.sprites.find(path_view) != s.sprites.end() ||
      s.reserved.find(path_view) != s.reserved.end()) {
    return;
  }
  const std::string path(path_view);
  int width = 0;
  int height = 0;
  const std::string file = FindFile(path);
  if (file.empty() || !PictureBackend::ReadSize(file, width, height)) {
    return; // LoadSprite makes the texture, and warns when there is no picture
  }
  if (const uint32_t id = AddBlankTexture(width, height); id != 0) {
    s.reserved.emplace(path, id);
  }
}

Sprite Resources::LoadSpriteInPlaceOf(std::string_view path, std::string_view replaced)
{
  Store& s = S();
  auto old = s.sprites.find(replaced);
  if (path == replaced || s.loader == nullptr || old == s.sprites.end() || s.sprites.find(path) != s.sprites.end()) {
    const bool unload = path != replaced && old != s.sprites.end();
    Sprite sprite = LoadSprite(path); // may move the table's entries: `old` is not used after it
    if (unload) {
      Unload(std::string(replaced));
    }
    return sprite;
  }
  TextureEntry* e = Lookup(old->second.texture);
  NativePicture* picture = s.loader->Take(path);
  const uint8_t* rgba = picture != nullptr ? PictureBackend::GetTightRgba(picture) : nullptr;
  const bool fits = e != nullptr && rgba != nullptr && e->picture != nullptr && e->generation < MAX_GENERATION &&
                    PictureBackend::GetWidth(picture) == e->width && PictureBackend::GetHeight(picture) == e->height;
  if (!fits || !UpdateTexture(old->second.texture, rgba)) {
    Unload(old->first);
    if (picture == nullptr) {
      return LoadSprite(path);
    }
    return AddSprite(std::string(path), picture);
  }
  // The slot now holds the new picture under a new generation; the old entry's node is reused.
  PictureBackend::Free(e->picture);
  e->picture = picture;
  e->generation++;
  auto node = s.sprites.extract(old);
  node.key() = path;
  Sprite& sprite = node.mapped();
  sprite.texture = MakeHandle(sprite.texture & INDEX_MASK, e->generation);
  sprite.source = {0, 0, static_cast<float>(e->width), static_cast<float>(e->height)};
  sprite.path = path;
  sprite.name = FileName(path);
  const Sprite result = sprite;
  s.sprites.insert(std::move(node));
  return result;
}

void Resources::InternPath(std::string_view path)
{
  (void)InternedString(path);
  (void)InternedString(FileName(path));
}

void Resources::Unload(const std::string& path)
{
  Store& s = S();
  if (const auto reserved = s.reserved.find(path); reserved != s.reserved.end()) {
    FreeTexture(reserved->second);
    s.reserved.erase(reserved);
  }
  auto it = s.sprites.find(path);
  if (it == s.sprites.end()) {
    return;
  }
  FreeTexture(it->second.texture);
  s.sprites.erase(it);
}

Sprite Resources::LoadFromSheet(const std::string& path, std::string_view name)
{
  Store& s = S();
  auto it = s.lists.find(path);
  if (it == s.lists.end()) {
    LoadAll(path);
    it = s.lists.find(path);
    if (it == s.lists.end()) {
      return {};
    }
  }
  for (const Sprite& sprite : it->second) {
    if (std::string_view(sprite.name) == name) {
      return sprite;
    }
  }
  return {};
}

std::vector<Sprite> Resources::LoadAll(const std::string& path)
{
  Store& s = S();
  if (auto it = s.lists.find(path); it != s.lists.end()) {
    return it->second;
  }
  std::vector<Sprite> result;
  if (!path.empty() && path.back() == '/') {
    // A folder: every picture in it, each its own sprite named after its file.
    const std::string dir = Paths::Asset(path.substr(0, path.size() - 1));
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
      const auto& p = entry.path();
      if (entry.is_regular_file() && (p.extension() == ".png" || p.extension() == ".jpg")) {
        names.push_back(p.stem().string());
      }
    }
    if (ec || names.empty()) {
      WarnOnce(path, "empty or missing folder");
      return {};
    }
    const bool numeric = std::all_of(names.begin(), names.end(), IsNumber);
    std::sort(names.begin(), names.end(), [numeric](const std::string& a, const std::string& b) {
      return numeric ? std::stoll(a) < std::stoll(b) : a < b;
    });
    result.reserve(names.size());
    for (const std::string& name : names) {
      Sprite sprite = LoadSprite(path + name);
      if (!sprite.IsNone()) {
        result.push_back(sprite);
      }
    }
  } else {
    // A sprite sheet: the picture plus an index of named rectangles.
    Sprite sheet = LoadSprite(path);
    if (sheet.IsNone()) {
      return {};
    }
    std::ifstream in(Paths::Asset(path + ".sheet.json"));
    if (!in) {
      result.push_back(sheet); // a picture without an index is a sheet of one
    } else {
      try {
        const nlohmann::json index = nlohmann::json::parse(in);
        for (const auto& item : index.at("sprites")) {
          Sprite sprite = sheet;
          sprite.name = item.at("name").get<std::string>();
          sprite.source = {item.at("x").get<float>(), item.at("y").get<float>(), item.at("w").get<float>(),
                           item.at("h").get<float>()};
          result.push_back(sprite);
        }
      } catch (const std::exception& e) {
        Log::Error("スプライトシートの索引が読めません: " + path + ".sheet.json: " + e.what());
        return {};
      }
    }
  }
  s.lists[path] = result;
  return result;
}
