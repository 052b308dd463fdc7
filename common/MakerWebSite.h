#pragma once
// The maker's web host: every address the program names lies under it.
inline constexpr const char* kMakerWebHost = "oxr.example.org";
inline constexpr const char* kMakerWebSite = "https://oxr.example.org";
