#pragma once
// In-memory INI object with the semantics of the project's INI files: sections and keys compared
// without case, file order and spelling kept, values byte for byte, CRLF written, one atomic update.
// Lines end in CRLF, LF or a lone CR. A section header met a second time starts a section of its
// own under a fresh name ("EVENT0~2"), logged, so that its entries are neither merged nor lost.
#include <atomic>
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
  // Unreadable, too: a file larger than MaxFileSize(), and one with text in which no section was
  // found (lines the reader could not take in); LoadErrorText() gives the reason.
  explicit TMemIniFile(std::string fileName);
  TMemIniFile(const TMemIniFile&);
  TMemIniFile& operator=(const TMemIniFile&);
  TMemIniFile(TMemIniFile&&) noexcept = default;
  TMemIniFile& operator=(TMemIniFile&&) noexcept = default;
  ~TMemIniFile() = default;

  const std::string& FileName() const { return FFileName; }
  void Rename(std::string fileName, bool reload);
  TIniLoadStatus LoadStatus() const { return FLoadStatus; }
  const std::string& LoadErrorText() const { return FLoadError; }
  // The largest file read, a program setting ("Files", "MaxIniFileSize" in bytes); 512 MiB, far above
  // any project, unless set.
  static uint64_t MaxFileSize();
  static void SetMaxFileSize(uint64_t bytes);
  // Takes MaxFileSize from the program settings; a missing or unreadable value keeps the default.
  static void ReadSettings(const TMemIniFile& settings);
  // The file holds secrets (user codes, a SIM PIN): it is saved readable by its owner only.
  void SetPrivate(bool isPrivate) { FPrivate = isPrivate; }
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
  // A line break in a section name or value is written as a blank. A key that would not read back
  // as written (holding "=" or a line break, or starting with ";" or "[") is refused: false, logged,
  // nothing written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  bool WriteInteger(std::string_view section, std::string_view key, int value);
  bool WriteBool(std::string_view section, std::string_view key, bool value);
  bool WriteFloat(std::string_view section, std::string_view key, double value);
  static bool KeyReadsBack(std::string_view key);

  // One section, found once for many reads of its keys; valid while the object is not changed.
  // Keys read in the order the file lists them are found at the entry after the last one found,
  // without a search.
  class TSectionView {
   public:
    // The stored value of the key, or null when the key or the section is missing.
    const std::string_view* Value(std::string_view key) const;
    // As TMemIniFile::ReadInteger, within the section.
    int ReadInteger(std::string_view key, int def) const;
    // Calls f(key, value) for every key of the section in file order, a repeated key each time,
    // value pointing at that entry's value as Value does; for readers that take a whole section.
    template <class F>
    void ForEachKey(F&& f) const {
      if (!FSection) return;
      for (const TEntry& e : FSection->Entries)
        if (!e.Comment() && !e.Deleted()) f(e.Key(), &e.Value());
    }

   private:
    friend class TMemIniFile;
    explicit TSectionView(const TSection* section) : FSection(section) {}
    const TSection* FSection;
    mutable std::size_t FNext = 0;
  };
  TSectionView Section(std::string_view section) const;

  std::vector<std::string> ReadSection(std::string_view section) const;        // key names
  std::vector<std::string> ReadSections() const;                               // section names
  std::vector<std::string> ReadSectionValues(std::string_view section) const;  // "key=value"
  // The values of the section's keys in file order, repeated keys included.
  std::vector<std::string> ReadSectionValueTexts(std::string_view section) const;
  bool SectionExists(std::string_view section) const;
  // The bytes of the section's keys and values, without the "=" and line ends: room to reserve for
  // the section's next text.
  std::size_t SectionTextSize(std::string_view section) const;
  // The name the file's header gave the section: "EVENT0" for the repeat kept as "EVENT0~2", for
  // readers whose keys repeat the section name; the name itself for any other section.
  std::string NameInFile(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  void EraseSection(std::string_view section);
  // Makes the section hold exactly these keys and values in this order, at its place in the file
  // (a new section goes to the end). Keys that stay as they were cost only their value. A key
  // WriteString would refuse is left out and logged.
  void ReplaceSection(std::string_view section,
                      const std::vector<std::pair<std::string_view, std::string_view>>& entries);
  // A section's keys and values written back to back into one buffer by the caller, each entry
  // given by where its key and value lie in Text.
  struct TSectionText {
    struct TSpan {
      std::size_t Key, KeySize, Value, ValueSize;
    };
    std::string Text;
    std::vector<TSpan> Entries;
    void Clear() {
      Text.clear();
      Entries.clear();
    }
  };
  // As ReplaceSection above, but the section keeps the buffer as its own text and its entries view
  // it: the values are neither compared nor copied. A section that holds this text already stays
  // as it is. text is left empty, its buffer perhaps kept for the next one.
  void ReplaceSectionText(std::string_view section, TSectionText&& text);
  // The two halves of ReplaceSectionText that leave the object alone, for texts made side by side:
  // a value's line breaks become blanks, as every written value's do; and whether the section holds
  // the mended text already, when ReplaceSectionText would leave it as it is.
  static void MendSectionText(TSectionText& text);
  bool SectionHoldsText(std::string_view section, const TSectionText& text) const;
  void DeleteKey(std::string_view section, std::string_view key);
  void Clear();

  // Writes the whole object to FileName through a temporary file renamed over the old one; a file
  // that holds the text already is left as it is. Returns false, and leaves the old file as it was,
  // when anything fails.
  bool UpdateFile();
  // The reason of the last failed UpdateFile, for the caller's message.
  const std::string& LastErrorText() const { return FLastError; }

 private:
  // Key and value are views: into the loaded text, which the object keeps (loading then costs no
  // string per entry), into a section's own text, or into a block the entry owns, which holds key
  // and value back to back once the entry is written. The key is found from the value: it ends where
  // the value starts, or one byte before (at the "=" of a line read); a comment or a line without
  // "=" is all key, with an empty value at its end. A long run of zeros (the map of an output with no
  // group set is 512 of them) is no part of the kept text: such an entry views its key and takes its
  // value from one shared block of zeros. So an entry is a view, a length and a few flags: a large
  // file holds tens of thousands of them.
  struct TEntry {
    TEntry() = default;
    // A line read: a key with its "=" and value, or a whole line (a comment, a key without "=").
    static TEntry KeyValue(std::string_view key, std::string_view value);
    static TEntry Line(std::string_view line, bool comment);
    // A key read whose value is count zeros, as many as RunOfZeros takes.
    static TEntry ZeroRun(std::string_view key, std::size_t count);
    TEntry(TEntry&& other) noexcept;
    TEntry& operator=(TEntry&& other) noexcept;
    TEntry(const TEntry& other);
    TEntry& operator=(const TEntry& other);
    ~TEntry() { Free(); }

    std::string_view Key() const {
      if (Flags & kZeros) return FText;
      return {FText.data() - FSize - ((Flags & kGap) ? 1 : 0), static_cast<std::size_t>(FSize)};
    }
    // Pointed at by TSectionView::Value and ForEachKey.
    const std::string_view& Value() const { return (Flags & kZeros) ? Zeros(FSize) : FText; }
    bool HasEquals() const { return Flags & kHasEquals; }
    bool Comment() const { return Flags & kComment; }
    bool Deleted() const { return Flags & kDeleted; }
    bool Owned() const { return Flags & kOwned; }
    void SetDeleted() { Flags |= kDeleted; }
    void SetHasEquals() { Flags |= kHasEquals; }
    // Makes the entry own its key and the value given (a line break written as a blank).
    void Assign(std::string_view key, std::string_view value);
    void AssignValue(std::string_view value) { Assign(Key(), value); }
    // Makes the entry view key and value where they lie, in a text that outlives it; false, and
    // nothing changed, when the key does not end where the value starts or one byte before.
    bool View(std::string_view key, std::string_view value);

   private:
    static constexpr uint8_t kHasEquals = 1, kComment = 2, kDeleted = 4, kOwned = 8, kGap = 16, kZeros = 32;
    // A view of count zeros that lives as long as the program.
    static const std::string_view& Zeros(std::size_t count);
    void Free();
    std::string_view FText;  // the value; the key of a run of zeros
    uint64_t FSize : 56 = 0;  // the key's length; the value's of a run of zeros
    uint64_t Flags : 8 = kHasEquals;
  };
  // Positions of names in a list, found without ASCII case and without copying a name: an open
  // hash table of (hash, position) pairs; the names themselves stay in the list.
  class TNameIndex {
   public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    template <class NameAt>
    std::size_t Find(std::string_view name, const NameAt& nameAt) const;
    // Keeps the first position of a name; false when the name was there already.
    template <class NameAt>
    bool Add(std::string_view name, std::size_t pos, const NameAt& nameAt);
    // Points the name at pos, whether or not it was there.
    template <class NameAt>
    void Set(std::string_view name, std::size_t pos, const NameAt& nameAt);
    void Clear() {
      FSlots.clear();
      FCount = 0;
    }
    // Room for count names without growing on the way.
    void Reserve(std::size_t count);

   private:
    struct TSlot {
      uint32_t Hash = 0;
      uint32_t Pos = 0;  // position + 1, 0 for an empty slot
    };
    void Grow();
    // The slot that holds the name, or the empty slot where it would go; FSlots must not be empty.
    template <class NameAt>
    std::size_t Probe(std::string_view name, uint32_t hash, const NameAt& nameAt) const;
    std::vector<TSlot> FSlots;
    std::size_t FCount = 0;
  };
  struct TSection {
    std::string Name;
    std::string RepeatOf;  // the header's own name, for a repeated section
    std::vector<TEntry> Entries;
    // The text given with ReplaceSectionText, which entries view; shared by copies.
    std::shared_ptr<const std::string> Text;
    std::size_t DeletedCount = 0;

    TSection() = default;
    TSection(const TSection& other);
    TSection& operator=(const TSection&) = delete;
    std::string_view KeyAt(std::size_t i) const;
    // The live entry of the key, or npos.
    std::size_t FindKey(std::string_view key) const;
    // Some key is there twice, so a delete may uncover another entry.
    bool RepeatedKeys() const {
      EnsureIndex();
      return FRepeatedKeys;
    }
    // The index, built for the first lookup; changing the entries calls Reindex.
    const TNameIndex& Index() const {
      EnsureIndex();
      return FIndex;
    }
    void AddToIndex(std::size_t pos);
    void SetInIndex(std::string_view key, std::size_t pos);
    // Drops the index: the next lookup builds it from the entries.
    void Reindex();
    void Compact();

   private:
    // A section of a file loaded is mostly read whole in file order, or not at all: its index is
    // built at the first lookup instead of at the load. Readers on several threads may be first at
    // once; they build it under a lock.
    void EnsureIndex() const;
    void BuildIndex() const;
    mutable TNameIndex FIndex;  // key -> first entry of that name
    mutable bool FRepeatedKeys = false;
    mutable std::atomic<bool> FIndexed{false};
  };
  static bool HoldsText(const TSection& s, std::string_view text, const std::vector<TSectionText::TSpan>& spans);
  void SetOwnText(std::string&& text);  // SetText without copying a text read for the object
  // Reads the sections of text, which it shortens by the runs of zeros it takes out.
  void TakeIn(std::string& text);

  std::string_view SectionAt(std::size_t i) const;
  const TSection* Find(std::string_view section) const;
  TSection* Find(std::string_view section);
  TSection& FindOrAdd(std::string_view section);
  TSection& AddRepeated(std::string_view section);
  const TEntry* FindEntry(std::string_view section, std::string_view key) const;
  void Reindex();
  void Load();

  std::string FFileName;
  TIniLoadStatus FLoadStatus = TIniLoadStatus::Empty;
  std::string FLoadError;
  bool FPrivate = false;
  // The text the entries were read from, without its runs of zeros; shared by copies, never changed
  // once read.
  std::shared_ptr<const std::string> FText;
  std::vector<std::unique_ptr<TSection>> FSections;
  TNameIndex FSectionIndex;  // name -> position
  std::string FLastError;
};
