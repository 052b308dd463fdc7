#pragma once
// The body of every page: the top row (logo, project title, page title), the menu of all pages,
// the plan cell and the bottom row.
class TWebMaker;
struct TWebPage;
struct TWebProject;

// The body callback. A plan page's plan cell holds the plan area and its objects; the other kinds
// get the user events, alarms or heating content.
void WritePageBody(TWebMaker& maker, TWebPage& page, const TWebProject& project);
