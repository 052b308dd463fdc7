#pragma once
// Where model code needs a translated shared text (GlobalLangItem) without knowing the language
// service. The localisation service implements it; the default gives the key back.
#include <string>
#include <string_view>

class TGlobalTextProvider {
 public:
  virtual ~TGlobalTextProvider() = default;
  virtual std::string GetGlobalText(std::string_view key, std::string_view defaultText) const = 0;
};

class TKeyTextProvider : public TGlobalTextProvider {
 public:
  std::string GetGlobalText(std::string_view key, std::string_view) const override { return std::string(key); }
};
