// Loaded into the built program by Qt itself (QT_QPA_GENERIC_PLUGINS=zelmprobe)
// only when a test asks for it: it tells the test what the screen shows,
// which X cannot tell of widgets that have no window of their own: where each
// named widget stands, which one has the focus, where a grid's current cell
// is, and how wide each text would need to be.
#include <QAbstractButton>
#include <QApplication>
#include <QGenericPlugin>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>

namespace {

// The names of the widget and its named ancestors up to its window (a child
// window of the workspace counts as one), outermost first.
QString PathOf(const QWidget *w)
{
    QStringList names;
    for (; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            names.prepend(w->objectName());
        if (qobject_cast<const QMdiSubWindow *>(w))
            break;
    }
    return names.join(u'/');
}

QJsonArray Rect(const QWidget *w, QRect r)
{
    const QPoint topLeft = w->mapToGlobal(r.topLeft());
    return {topLeft.x(), topLeft.y(), r.width(), r.height()};
}

QJsonObject Describe(const QWidget *w)
{
    QJsonObject o{{"path", PathOf(w)}, {"class", w->metaObject()->className()}, {"rect", Rect(w, w->rect())}};
    if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
        o["text"] = b->text();
        o["needs"] = b->sizeHint().width();
    } else if (const auto *l = qobject_cast<const QLabel *>(w)) {
        o["text"] = l->text();
        o["needs"] = l->sizeHint().width();
    } else if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
        o["text"] = e->text();
    }
    if (const auto *frame = qobject_cast<const QMainWindow *>(w); frame && frame->menuWidget()) {
        const int menuBottom = frame->menuWidget()->geometry().bottom() + 1;
        o["client"] = Rect(w, w->rect().adjusted(0, menuBottom, 0, 0));
    }
    if (const auto *form = qobject_cast<const QMdiSubWindow *>(w)) {
        o["minimized"] = form->isMinimized();
        o["active"] = form->mdiArea() && form->mdiArea()->activeSubWindow() == form;
        o["pos"] = QJsonArray{form->x(), form->y()};
    }
    if (const auto *view = qobject_cast<const QTableView *>(w)) {
        const QWidget *port = view->viewport();
        if (view->currentIndex().isValid())
            o["cell"] = Rect(port, view->visualRect(view->currentIndex()));
        o["viewport"] = Rect(port, port->rect());
        QJsonArray sections;
        const QHeaderView *titles = view->horizontalHeader();
        for (int i = 0; i < titles->count(); ++i) {
            const int logical = titles->logicalIndex(i);
            sections.append(QJsonObject{
                {"title", view->model()->headerData(logical, Qt::Horizontal).toString()},
                {"width", titles->sectionSize(logical)},
                {"needs", titles->sectionSizeHint(logical)},
            });
        }
        o["sections"] = sections;
    }
    return o;
}

QByteArray State()
{
    QJsonArray widgets;
    for (const QWidget *w : QApplication::allWidgets())
        if (w->isVisible() && !w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"))
            widgets.append(Describe(w));
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *active = QApplication::activeWindow();
    const QJsonObject state{
        {"focus", focus ? PathOf(focus) : QString()},
        {"activeWindow", active ? active->windowTitle() : QString()},
        {"widgets", widgets},
    };
    return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

// Answers every connection with the state as it is, then closes it.
class Probe : public QObject
{
public:
    explicit Probe(const QString &name)
    {
        QLocalServer::removeServer(name);
        server_.listen(name);
        connect(&server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *socket = server_.nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                socket->write(State());
                socket->disconnectFromServer();
            }
        });
    }

private:
    QLocalServer server_;
};

} // namespace

class ProbePlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "ZelmProbe.json")
public:
    QObject *create(const QString &, const QString &) override
    {
        return new Probe(qEnvironmentVariable("ZELM_PROBE"));
    }
};

#include "ZelmProbe.moc"
