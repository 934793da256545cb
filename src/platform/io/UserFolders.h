#pragma once
// The user's own folders of the desktop, by the XDG user-dirs convention: where saved pictures go.

#include <string>

class UserFolders
{
public:
  /// The pictures folder: XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures; created when
  /// missing. Empty when there is no home folder.
  static std::string GetPicturesDir();
  /// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, with $HOME expanded;
  /// empty when the file does not name one.
  static std::string ParsePicturesDir(const std::string& user_dirs, const std::string& home);
};
