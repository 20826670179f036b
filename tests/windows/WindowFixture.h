#pragma once

#include "app/Main.h"
#include "data/module/Zelmdata.h"
#include "tests/support/QtPrinters.h"
#include "tests/windows/Boxes.h"
#include "windows/ARtikeldetail.h"
#include "windows/ZelmAdressen.h"
#include "windows/ZelmArtikel.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The frame with the three child windows, created as the program creates
// them, over a small SQLite database:
// - addresses (ordered by name): "Kunde 001" to "Kunde 060" (AdrNr 1001 to
//   1060), "Meier" (2001), "Müller" (2002), "Münch" (2003), "Nagel" (2004),
//   "Zander 001" to "Zander 060" (3001 to 3060); the database refuses the
//   second name "ungültig";
// - articles (ordered by short description): "Artikel 01" to "Artikel 30"
//   (ArtNr A0001 to A0030), "Schraube" (A0100), "Schraubendreher" (A0101),
//   "Zange" (A0102); SuchBeg long text ("Suchbegriff <n>", null for A0002),
//   EKMitt decimal(18,4), VK0PreisNt decimal(18,2).
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Statements run on the file before the program opens it.
    virtual QStringList Changes() const { return {}; }
    // Instead: the program's own demo database, with this many addresses and
    // articles (0: the fixture above).
    virtual int DemoRows() const { return 0; }

    // Builds the data module and the frame; CreateWindows the children.
    void CreateDataAndFrame();
    void CreateWindows();

    // A value of the database file, read over a connection of its own.
    QByteArray Scalar(const QString &sql) const;

    // The active child becomes this one, as a click on its title would.
    void Activate(QMdiSubWindow *window);

    // Message boxes the action shows, answered with the key; afterwards the
    // frame is active again.
    QList<Box> Boxes(Qt::Key answer, const std::function<void()> &action);

    // Keys as the user presses them: to whatever has the focus.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void Type(const QString &text);

    QTemporaryDir dir_;
    QString file_;
    QString createError_; // what the data module's OnCreate raised
    QString detailError_; // why the detail window could not be created
    std::unique_ptr<TData> data_;
    std::unique_ptr<TFmain> frame_;
};
