#pragma once
// The outcome of a call that can fail for a reason the user is told: its value, or the language key
// of the message, the key's default text and the detail of what went wrong. A result left unread
// does not compile ([[nodiscard]] under -Werror); in a debug build a failure destroyed without
// anyone having asked whether it failed stops the program there.
#include <cassert>
#include <optional>
#include <string>
#include <utility>

#include "common/TextProvider.h"

struct TFailure {
  std::string Key;     // of [GlobalLangItem]
  std::string Text;    // the key's default text
  std::string Detail;  // what went wrong, in the program's own words; may be empty

  // The key's text in the user's language, then the detail after a colon (in place of a full stop).
  std::string Message(TGlobalTextProvider* language) const {
    std::string text = GlobalTextOr(language, Key, Text);
    if (Detail.empty()) return text;
    if (text.empty()) return Detail;
    if (text.back() == ':') return text + " " + Detail;
    if (text.back() == '.') text.pop_back();
    return text + ": " + Detail;
  }
  // The default text with the detail, for the log.
  std::string LogText() const { return Message(nullptr); }
};

template <class T>
class [[nodiscard]] TResult;

namespace result_detail {
// The check mark every result shares: set by asking whether it failed, handed on by a move.
class TChecked {
 public:
  TChecked() = default;
  TChecked(const TChecked& other) : FFailed(other.FFailed), FChecked(other.FChecked) { other.FChecked = true; }
  TChecked(TChecked&& other) noexcept : FFailed(other.FFailed), FChecked(other.FChecked) { other.FChecked = true; }
  TChecked& operator=(TChecked other) noexcept {
    Verify();
    FFailed = other.FFailed;
    FChecked = other.FChecked;
    other.FChecked = true;
    return *this;
  }
  ~TChecked() { Verify(); }

  void SetFailed() { FFailed = true; }
  bool Failed() const {
    FChecked = true;
    return FFailed;
  }

 private:
  void Verify() const { assert((FChecked || !FFailed) && "a failed result was dropped unchecked"); }

  bool FFailed = false;
  mutable bool FChecked = false;
};
}  // namespace result_detail

// A value, or why there is none.
template <class T>
class [[nodiscard]] TResult {
 public:
  TResult(T value) : FValue(std::move(value)) {}  // NOLINT: a value is a success
  TResult(TFailure failure) : FFailure(std::move(failure)) { FCheck.SetFailed(); }  // NOLINT

  bool Ok() const { return !FCheck.Failed(); }
  explicit operator bool() const { return Ok(); }

  const T& Value() const& {
    assert(FValue);
    return *FValue;
  }
  T& Value() & {
    assert(FValue);
    return *FValue;
  }
  T&& Value() && {
    assert(FValue);
    return std::move(*FValue);
  }
  const T& operator*() const& { return Value(); }
  T& operator*() & { return Value(); }
  const T* operator->() const { return &Value(); }
  T ValueOr(T fallback) const { return Ok() ? *FValue : std::move(fallback); }

  // Empty for a success.
  const TFailure& Failure() const {
    FCheck.Failed();
    return FFailure;
  }

 private:
  std::optional<T> FValue;
  TFailure FFailure;
  result_detail::TChecked FCheck;
};

// A call that gives nothing back but whether it worked and why not.
template <>
class [[nodiscard]] TResult<void> {
 public:
  TResult() = default;
  TResult(TFailure failure) : FFailure(std::move(failure)) { FCheck.SetFailed(); }  // NOLINT
  static TResult Success() { return {}; }

  bool Ok() const { return !FCheck.Failed(); }
  explicit operator bool() const { return Ok(); }
  const TFailure& Failure() const {
    FCheck.Failed();
    return FFailure;
  }
  // Taken by a caller whose work goes on whatever the outcome: marks it read.
  void Ignore() const { FCheck.Failed(); }

 private:
  TFailure FFailure;
  result_detail::TChecked FCheck;
};

using TStatus = TResult<void>;
