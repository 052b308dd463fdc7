#pragma once
// In-memory INI object with the semantics of the project's INI files: sections and keys compared
// without case, file order and spelling kept, values byte for byte, CRLF written, one atomic update.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class TIniLoadStatus { Empty, Loaded, Missing, Unreadable };

class TMemIniFile {
  struct TSection;

 public:
  TMemIniFile() = default;
  // Reads the file when it exists; a missing file gives an empty object (a new file), an unreadable
  // one an empty object with LoadStatus() Unreadable, which UpdateFile then refuses to save over.
  explicit TMemIniFile(std::string fileName);
  TMemIniFile(const TMemIniFile&);
  TMemIniFile& operator=(const TMemIniFile&);
  TMemIniFile(TMemIniFile&&) noexcept = default;
  TMemIniFile& operator=(TMemIniFile&&) noexcept = default;
  ~TMemIniFile() = default;

  const std::string& FileName() const { return FFileName; }
  void Rename(std::string fileName, bool reload);
  TIniLoadStatus LoadStatus() const { return FLoadStatus; }
  bool LoadFailed() const { return FLoadStatus == TIniLoadStatus::Unreadable; }
  // The user agreed to replace a file that could not be read.
  void AllowOverwrite() {
    if (FLoadStatus == TIniLoadStatus::Unreadable) FLoadStatus = TIniLoadStatus::Empty;
  }

  void SetText(std::string_view text);
  std::string GetText() const;

  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  int ReadInteger(std::string_view section, std::string_view key, int def) const;
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  double ReadFloat(std::string_view section, std::string_view key, double def) const;
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void WriteFloat(std::string_view section, std::string_view key, double value);

  // One section, found once for many reads of its keys; valid while the object is not changed.
  class TSectionView {
   public:
    // The stored value of the key, or null when the key or the section is missing.
    const std::string* Value(std::string_view key) const;

   private:
    friend class TMemIniFile;
    explicit TSectionView(const TSection* section) : FSection(section) {}
    const TSection* FSection;
  };
  TSectionView Section(std::string_view section) const;

  std::vector<std::string> ReadSection(std::string_view section) const;        // key names
  std::vector<std::string> ReadSections() const;                               // section names
  std::vector<std::string> ReadSectionValues(std::string_view section) const;  // "key=value"
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  void EraseSection(std::string_view section);
  // Makes the section hold exactly these keys and values in this order, at its place in the file
  // (a new section goes to the end). Keys that stay as they were cost only their value.
  void ReplaceSection(std::string_view section,
                      const std::vector<std::pair<std::string_view, std::string_view>>& entries);
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear();

  // Writes the whole object to FileName through a temporary file renamed over the old one.
  // Returns false, and leaves the old file as it was, when anything fails.
  bool UpdateFile();
  // The reason of the last failed UpdateFile, for the caller's message.
  const std::string& LastErrorText() const { return FLastError; }

 private:
  struct TEntry {
    std::string Key;    // or the whole line for comments
    std::string Value;
    bool HasEquals = true;
    bool Comment = false;
  };
  // Positions of names in a list, found without ASCII case and without copying a name: an open
  // hash table of (hash, position) pairs; the names themselves stay in the list.
  class TNameIndex {
   public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    template <class NameAt>
    std::size_t Find(std::string_view name, const NameAt& nameAt) const;
    // Keeps the first position of a name.
    template <class NameAt>
    void Add(std::string_view name, std::size_t pos, const NameAt& nameAt);
    void Clear() {
      FSlots.clear();
      FCount = 0;
    }

   private:
    struct TSlot {
      uint32_t Hash = 0;
      uint32_t Pos = 0;  // position + 1, 0 for an empty slot
    };
    void Grow();
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
    TNameIndex Index;  // key -> first entry of that name
    std::string_view KeyAt(std::size_t i) const;
    void Reindex();
  };

  std::string_view SectionAt(std::size_t i) const;
  const TSection* Find(std::string_view section) const;
  TSection* Find(std::string_view section);
  TSection& FindOrAdd(std::string_view section);
  const TEntry* FindEntry(std::string_view section, std::string_view key) const;
  void Reindex();
  void Load();

  std::string FFileName;
  TIniLoadStatus FLoadStatus = TIniLoadStatus::Empty;
  std::vector<std::unique_ptr<TSection>> FSections;
  TNameIndex FSectionIndex;  // name -> position
  std::string FLastError;
};
