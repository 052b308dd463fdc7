/*
 * Compares the end of the name with five extensions; the content is not read.
 */
#include "common/SecretFiles.h"

#include "platform/TextUtils.h"

bool HoldsSecrets(std::string_view fileName) {
  for (std::string_view ext : {".oxrm", ".oxralrm", ".oxrgsm", ".piz", ".zip"})
    if (EndsWithText(fileName, ext)) return true;
  return false;
}
