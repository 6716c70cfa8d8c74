#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace merivo::ui {

// The box "О программе": the program's name and version, what it is for,
// the Qt it runs on, the licence of its source and that of the program as
// built (which links Qt Charts).
class AboutBox {
    Q_DECLARE_TR_FUNCTIONS(merivo::ui::AboutBox)

public:
    static QString Caption();
    // The box's text (rich text); qtVersion is the version of the Qt library in use.
    static QString Text(const QString& qtVersion);
    // Shows the box modally with the program's icon and one OK button.
    static void Show(QWidget* parent);
};

}  // namespace merivo::ui
