// The file calls of commun/fichiers.h on Windows.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <string>

#include "commun/fichiers.h"
#include "windows/possession_windows.h"

namespace ostrel {
namespace {

int errno_de(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
  }
}

}  // namespace

std::FILE* ouvrir_fichier(const std::filesystem::path& chemin, std::string_view mode) {
  const bool exclusif = mode.find('x') != std::string_view::npos;
  const bool plus = mode.find('+') != std::string_view::npos;
  DWORD acces = 0, creation = 0;
  int drapeaux = _O_BINARY;
  switch (mode.empty() ? '\0' : mode.front()) {
    case 'r':
      acces = GENERIC_READ | (plus ? GENERIC_WRITE : 0);
      creation = OPEN_EXISTING;
      drapeaux |= plus ? _O_RDWR : _O_RDONLY;
      break;
    case 'w':
      acces = GENERIC_WRITE | (plus ? GENERIC_READ : 0);
      creation = exclusif ? CREATE_NEW : CREATE_ALWAYS;
      drapeaux |= plus ? _O_RDWR : _O_WRONLY;
      break;
    case 'a':
      acces = FILE_APPEND_DATA | (plus ? GENERIC_READ : 0);
      creation = exclusif ? CREATE_NEW : OPEN_ALWAYS;
      drapeaux |= _O_APPEND | (plus ? _O_RDWR : _O_WRONLY);
      break;
    default: errno = EINVAL; return nullptr;
  }
  // Shared for deleting too, so that a reader never stops the file from being replaced; no
  // security attributes, so that child processes do not inherit it.
  plateforme_windows::Poignee fichier = plateforme_windows::poignee(
      CreateFileW(chemin.c_str(), acces, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, creation,
                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!fichier) {
    const DWORD code = GetLastError();
    // Windows refuses to create over a folder with "access denied": anything there counts as there.
    errno = creation == CREATE_NEW && GetFileAttributesW(chemin.c_str()) != INVALID_FILE_ATTRIBUTES ? EEXIST
                                                                                                    : errno_de(code);
    return nullptr;
  }
  const int descripteur = _open_osfhandle(reinterpret_cast<intptr_t>(fichier.get()), drapeaux);
  if (descripteur < 0) return nullptr;
  fichier.release();
  std::string mode_c;
  for (char c : mode)
    if (c != 'x') mode_c += c;
  std::FILE* flux = _fdopen(descripteur, mode_c.c_str());
  if (!flux) _close(descripteur);
  return flux;
}

bool pousser_sur_disque(std::FILE* fichier) {
  return std::fflush(fichier) == 0 && FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(fichier)))) != 0;
}

}  // namespace ostrel
