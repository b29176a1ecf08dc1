// The user's special folders, in place of the shell's folder lookup.
//
// Documents: $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR line of user-dirs.dirs in
// $XDG_CONFIG_HOME (or ~/.config), else ~/Documents. Cache (the stand-in for the internet-cache
// folder): $XDG_CACHE_HOME, else ~/.cache. Only absolute folders are taken from the environment;
// a relative or empty value is ignored, as the XDG rules say.
#pragma once

#include <string>

namespace tess::system {

// The user's home folder ($HOME, else the password database), or "" when there is none.
std::string GetHomeFolder();
// The documents folder, or "" when no home folder is known. With `create` it is made when missing.
std::string GetDocumentsFolder(bool create);
// The cache folder, or "" when no home folder is known. With `create` it is made when missing.
std::string GetCacheFolder(bool create);

}  // namespace tess::system
