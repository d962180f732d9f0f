/*
 * Caps Qt's global thread pool at the limit in the header.
 */
#include "shell/qt/threads.h"

#include <QThreadPool>

namespace tivirim::qt {

void keepThreadsFew()
{
    QThreadPool::globalInstance()->setMaxThreadCount(poolThreads);
}

}  // namespace tivirim::qt
