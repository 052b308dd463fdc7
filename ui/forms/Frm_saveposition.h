#pragma once
// Forms restore their placement when created or shown and store it when closed; list views their
// column widths, in the same places. Errors are ignored: a form always opens.
#include <QAbstractItemView>
#include <QWidget>

void LoadFormPosition(QWidget* form);
void SaveFormPosition(QWidget* form);
// A list is a tree view (TListView) or a table view (TTableView); the bases call these themselves.
void LoadListViewColumns(QWidget* form, QAbstractItemView* listView);
void SaveListViewColumns(QWidget* form, QAbstractItemView* listView);
