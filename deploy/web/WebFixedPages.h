#pragma once
// The plan cell of the user events, alarms and heating pages.
class TWebMaker;
struct TWebPage;
struct TWebProject;

// One row per event marked for the web and placed in the event area, with a button that posts its
// bit; the buttons are disabled for a user who is not logged in.
void WriteUserEventsContent(TWebMaker& maker, const TWebProject& project);
// One row per alarm group of the system module with its state as served.
void WriteAlarmsContent(TWebMaker& maker, const TWebProject& project);
// One row per heating zone whose time program is built, refreshed every second.
void WriteHeatingContent(TWebMaker& maker, TWebPage& page, const TWebProject& project);
