#pragma once
// Where model code needs a translated shared text (GlobalLangItem) without knowing the language
// service. The localisation service implements it; the default gives the key back. Not const:
// asking for a key the language file lacks adds it there.
#include <string>
#include <string_view>

// Marks a shared-text key that the code names but hands on in a variable; the test of the built-in
// language files finds every key so marked, or passed to GetGlobalText as written.
constexpr const char* GlobalKey(const char* key) { return key; }

class TGlobalTextProvider {
 public:
  virtual ~TGlobalTextProvider() = default;
  virtual std::string GetGlobalText(std::string_view key, std::string_view defaultText) = 0;
};

// The shared text of the key, or the default when there is no language service.
inline std::string GlobalTextOr(TGlobalTextProvider* language, std::string_view key, std::string_view def) {
  return language ? language->GetGlobalText(key, def) : std::string(def);
}

class TKeyTextProvider : public TGlobalTextProvider {
 public:
  std::string GetGlobalText(std::string_view key, std::string_view) override { return std::string(key); }
};
