#pragma once
// A text that is nearly always empty, held in one pointer: an empty one costs 8 bytes where a
// string costs 32, and a project holds thousands of points whose SCADA name and tag are empty. A
// text that is set lives in a string of its own; reading gives that string (or an empty one).
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class TLeanText {
 public:
  TLeanText() = default;
  TLeanText(std::string_view text) { Assign(text); }  // NOLINT: stands in for a string
  TLeanText(const char* text) : TLeanText(std::string_view(text)) {}  // NOLINT
  TLeanText(const std::string& text) : TLeanText(std::string_view(text)) {}  // NOLINT
  TLeanText(const TLeanText& other) : TLeanText(other.view()) {}
  TLeanText& operator=(const TLeanText& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  TLeanText(TLeanText&&) noexcept = default;
  TLeanText& operator=(TLeanText&&) noexcept = default;
  TLeanText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  TLeanText& operator=(const char* text) { return *this = std::string_view(text); }
  TLeanText& operator=(const std::string& text) { return *this = std::string_view(text); }
  TLeanText& operator=(std::string&& text) {
    if (text.empty())
      FText.reset();
    else if (FText)
      *FText = std::move(text);
    else
      FText = std::make_unique<std::string>(std::move(text));
    return *this;
  }

  const std::string& str() const { return FText ? *FText : Empty(); }
  operator const std::string&() const { return str(); }  // NOLINT: read as a string
  std::string_view view() const { return str(); }
  bool empty() const { return !FText; }
  std::size_t size() const { return FText ? FText->size() : 0; }
  const char* c_str() const { return str().c_str(); }
  void clear() { FText.reset(); }

  friend bool operator==(const TLeanText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const TLeanText& a, const char* b) { return a.view() == b; }
  friend bool operator==(const TLeanText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const TLeanText& a, const TLeanText& b) { return a.view() == b.view(); }
  friend std::ostream& operator<<(std::ostream& out, const TLeanText& text) { return out << text.str(); }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  void Assign(std::string_view text) {
    if (text.empty())
      FText.reset();
    else if (FText)
      FText->assign(text.data(), text.size());  // text may lie in the string itself
    else
      FText = std::make_unique<std::string>(text);
  }
  std::unique_ptr<std::string> FText;
};
