#include "about_box.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QtGlobal>

#include "merivo/version.h"

namespace merivo::ui {

QString AboutBox::Caption() { return tr("О программе"); }

QString AboutBox::Text(const QString& qtVersion) {
    return QStringLiteral("<h3>Merivo %1</h3><p>%2</p><p>%3</p><p>%4</p>")
        .arg(QString::fromLatin1(kVersion),
             tr("Индивидуальные наборы измерений и контрольные карты для курса статистического контроля "
                "качества."),
             tr("Qt %1").arg(qtVersion),
             tr("Исходный код — под лицензией %1. Программа в этой сборке использует библиотеку Qt Charts, "
                "распространяемую на условиях GNU GPL версии 3, поэтому сама программа распространяется на "
                "условиях GNU GPL версии 3 (%2).")
                 .arg(QString::fromLatin1(kSourceLicense), QString::fromLatin1(kBuiltLicense)));
}

void AboutBox::Show(QWidget* parent) {
    QMessageBox box(QMessageBox::NoIcon, Caption(), Text(QString::fromLatin1(qVersion())), QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("AboutBox"));
    box.setTextFormat(Qt::RichText);
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace merivo::ui
