// Same sources, same bytes: the generators run twice into fresh folders (once on two threads,
// once on as many as there are) write identical files, and those are the files of the build.

#include "content/ContentFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every file under `root` by its path relative to it.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = ContentFiles::ReadBytes(entry.path());
    }
  }
  return files;
}

// A path in single quotes for the shell.
std::string Quoted(const fs::path& path)
{
  return std::string(1, '\'').append(path.string()).append(1, '\'');
}

int Run(const std::string& env, const fs::path& tool, const std::string& arguments)
{
  const std::string command =
      std::string(env).append(Quoted(ContentFiles::ToolDir() / tool)).append(" ").append(arguments);
  return std::system(command.c_str());
}

// Runs all generators into `out` with `jobs` worker threads (0 = as many as available).
void Generate(const fs::path& out, int jobs)
{
  std::string env;
  if (jobs > 0) {
    env.append("SORANO_TOOL_JOBS=").append(std::to_string(jobs)).append(" ");
  }
  const std::string o = std::string("--out ").append(Quoted(out));
  const fs::path bold = ContentFiles::AssetDir() / "Font/Mplus1-Bold.otf";
  const fs::path names = ContentFiles::SourceDir() / "assets/data";
  ASSERT_EQ(Run(env, "sorano_gen_sprites", std::string(o).append(" --names ").append(Quoted(names))), 0);
  ASSERT_EQ(Run(env, "sorano_gen_art", std::string(o).append(" --font ").append(Quoted(bold))), 0);
  ASSERT_EQ(Run(env, "sorano_gen_audio", o), 0);
  const fs::path schema = ContentFiles::SourceDir() / "assets/save/schema.sql";
  ASSERT_EQ(Run(env, "sorano_gen_save",
                std::string("--schema ").append(Quoted(schema)).append(" --out ").append(Quoted(out / "sorano.db"))),
            0);
}

} // namespace

TEST(Regeneration, SameSourcesGiveTheSameBytes)
{
  const fs::path root = fs::temp_directory_path() / ("sorano_content_" + std::to_string(getpid()));
  fs::remove_all(root);
  Generate(root / "a", 2);
  Generate(root / "b", 0);
  const auto a = Snapshot(root / "a"), b = Snapshot(root / "b");
  fs::remove_all(root);
  ASSERT_GT(a.size(), 600u);
  ASSERT_EQ(a.size(), b.size());
  const auto built = Snapshot(ContentFiles::AssetDir());
  for (const auto& [path, bytes] : a) {
    const auto other = b.find(path);
    ASSERT_NE(other, b.end()) << path;
    EXPECT_TRUE(bytes == other->second) << path << " differs between two runs";
    const auto in_build = built.find(path);
    ASSERT_NE(in_build, built.end()) << path << " is not in the build's asset folder";
    EXPECT_TRUE(bytes == in_build->second) << path << " differs from the build's copy";
  }
}
