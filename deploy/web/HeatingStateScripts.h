#pragma once
// The three forms of a heating-state byte's text on web pages: the shared script function
// GetTP4Value ("orvanfce.js"), one script function per heating-state object, and the stylesheet
// template "heading" for a page's first view. Each has its own wording and priority.
#include <string>
#include <string_view>

#include "plans/HeatStates.h"

class TWebMaker;
struct TWebPage;

// The words the shared function and the template use, UTF-8, as the language gives them.
struct THeatingStateWords {
  std::string Force, Minimum, Utlum, Normal, Komfort, Presence, Komfort1h;
};
struct TWebProject;
THeatingStateWords ReadHeatingStateWords(const TWebProject& project);

// The content of "orvanfce.js".
std::string MakeHeatingStateSharedScript(const THeatingStateWords& words);
// One script function of that name over the object's eleven state texts.
std::string WriteHeatingStateScript(std::string_view functionName, const TTP4StateSetup& states);
// The template "heading", only for a page whose UsesHeadingTemplate is set.
void WriteHeatingStateTemplate(TWebMaker& maker, TWebPage& page, const THeatingStateWords& words);
