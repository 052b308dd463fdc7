#pragma once
// The module catalogue's group captions as a window shows them. The project file keeps the
// catalogue's own (English) caption, or what the user renamed it to; only the shown text follows
// the window's language.
#include <string>
#include <string_view>
#include <vector>

class TGlobalTextProvider;

// The caption in the language when it is still one of the catalogue's own captions ("4x button on
// module" gives "4x tlačítko na modulu" in Czech); any other caption, and every caption without a
// language, as it stands.
std::string ShownGroupCaption(std::string_view caption, TGlobalTextProvider* language);

// The shared-text keys of the catalogue's captions, each once.
std::vector<std::string> ShownGroupCaptionKeys();
