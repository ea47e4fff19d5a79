#pragma once

#include <QWidget>

// The user's list of favourite files and help pages.
class FavoritesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit FavoritesWindow(QWidget *parent = nullptr);
};
