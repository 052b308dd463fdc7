#pragma once
// Forms restore their placement when created or shown and store it when closed; list views their
// column widths, in the same places. Errors are ignored: a form always opens.
#include <QTreeView>
#include <QWidget>

void LoadFormPosition(QWidget* form);
void SaveFormPosition(QWidget* form);
void LoadListViewColumns(QWidget* form, QTreeView* listView);
void SaveListViewColumns(QWidget* form, QTreeView* listView);
