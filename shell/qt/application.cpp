/*
 * Start-up work for the whole process: a thread warms up fontconfig, and two functions then set
 * the application's identity and install Qt's translator through application-wide setters, so
 * nothing is returned.
 */
#include "shell/qt/application.h"

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "shell/qt/qt_picture.h"

namespace tivirim::qt {

FontSetUp::FontSetUp()
    : thread_([] {
          if (!FcInit())
              return;
          FcPattern* any = FcPatternCreate();
          FcObjectSet* fields = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr);
          // A null configuration means fontconfig's current one, which FcInit has loaded; the list
          // itself is dropped at once.
          if (any != nullptr && fields != nullptr)
              FcFontSetDestroy(FcFontList(nullptr, any, fields));
          if (fields != nullptr)
              FcObjectSetDestroy(fields);
          if (any != nullptr)
              FcPatternDestroy(any);
      })
{
}

void nameTheApplication()
{
    QtPicture::registerResource();
    QApplication::setApplicationName(QStringLiteral("tivirim"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tivirim"));
    QIcon icon;
    // Size 48 gives ":/icons/tivirim-48", a path in Qt's resources.
    for (int size : {48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tivirim-%1").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
}

void speakRussian()
{
    // Installing takes no ownership: qApp as parent keeps the translator alive and deletes it.
    auto* translator = new QTranslator(qApp);
    if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace tivirim::qt
