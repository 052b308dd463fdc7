#pragma once
// The events file's sections found in its text, without an INI object: each event's reader takes
// its own section's lines, so that the readers on several threads share the work of splitting the
// lines, which an INI object does alone before any of them starts. The sections and lines are the
// ones the INI reader finds; a text it would take otherwise is left to it.
#include <string_view>
#include <utility>
#include <vector>

struct TEventsFileSection {
  std::string_view Name;
  std::string_view Body;  // the lines after the header, up to the next header
};

// The sections in file order; false, with nothing to go by, for a text without a section or one
// whose names are not each the only one of its spelling in any case, without blanks at an end:
// the INI object's renaming and lookups then decide, so the caller loads the file as one.
bool SplitEventsFile(std::string_view text, std::vector<TEventsFileSection>& sections);

// The section's entries other than comments, in file order, each as TMemIniFile::TSectionView's
// ForEachKey gives it: a key with its value, or a line without "=" as a key with an empty value.
// keys is cleared first, so that a reader of many sections keeps its room.
void EventsFileKeys(std::string_view body, std::vector<std::pair<std::string_view, std::string_view>>& keys);
