#pragma once
// Where a plan's files are: "<key>.jpg" and "<key>.oxrp" in the project folder, found with the
// exact spelling first and otherwise without case (projects made on Windows, and projects loaded
// back from the controller, which holds names such as PLAN1.JPG).
#include <string>
#include <string_view>

inline constexpr std::string_view kPlanPictureExtension = ".jpg";
inline constexpr std::string_view kPlanFileExtension = ".oxrp";

// The existing file of the plan, or an empty text when there is none or the key is no plain
// file name.
std::string FindPlanFile(const std::string& projectDir, std::string_view key, std::string_view extension);
// The file to read and write: the existing one, else the exact spelling; empty for a key that is
// no plain file name.
std::string PlanFilePath(const std::string& projectDir, std::string_view key, std::string_view extension);
