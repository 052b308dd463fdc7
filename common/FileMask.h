#pragma once
#include <string_view>

// File-name masks as the Windows shell reads them: "*" any run, "?" one character, ASCII letters
// without case; "*" and "*.*" match every name.
bool MatchesMask(std::string_view name, std::string_view mask);
bool HasWildcards(std::string_view text);
