#include "app/framework/gui/Qel_Win.h"

#include "app/framework/Qel_Uidata.h"
#include "app/framework/framework_window.h"
#include "platform/leda/gui/window.h"

int Qel_Win::winIdCnt = 0;
leda::list<Qel_Win*> WL;

namespace {

bool is_disabled = false;

leda::list_item FindById(int id) {
  for (leda::list_item it = WL.first(); it; it = WL.succ(it))
    if (WL[it]->Id() == id) return it;
  return nullptr;
}

leda::list_item FindByWindow(const leda::window* w) {
  if (!w) return nullptr;
  for (leda::list_item it = WL.first(); it; it = WL.succ(it))
    if (WL[it]->Window() == w) return it;
  return nullptr;
}

// The "About" button of a window given none: the About window of the
// shell, in a program with the shell's window half.
void AboutFromRecord(int) {
  if (void (*about)(leda::window*) = Qel_FrameworkWindowGet("AboutFromRecord").about)
    about(nullptr);
}

}  // namespace

// Brackets a virtual call on a listed object: a close requested meanwhile
// only marks the object, which is deleted here once the call has returned.
class Qel_WinCall {
 public:
  explicit Qel_WinCall(Qel_Win* o) : obj(o) { ++obj->busy; }
  ~Qel_WinCall() {
    if (--obj->busy == 0 && obj->doomed) delete obj;
  }
  Qel_WinCall(const Qel_WinCall&) = delete;
  Qel_WinCall& operator=(const Qel_WinCall&) = delete;

  // Takes the entry off the list, closes its window, drops the window's
  // queued events and deletes the object now or, while it is busy, later.
  static void Close(leda::list_item it, bool drain) {
    Qel_Win* obj = WL[it];
    WL.del_item(it);
    if (leda::window* w = obj->window) {
      w->close();
      if (drain) {
        int val;
        double x, y;
        while (w->get_event(val, x, y) != leda::no_event) {
        }
      }
    }
    if (obj->busy > 0)
      obj->doomed = true;
    else
      delete obj;
  }

 private:
  Qel_Win* obj;
};

Qel_Win::Qel_Win() : id(winIdCnt++) {}

Qel_Win::~Qel_Win() {
  // A window deleted directly (not through the list) leaves it too.
  for (leda::list_item it = WL.first(); it; it = WL.succ(it))
    if (WL[it] == this) {
      WL.del_item(it);
      break;
    }
  delete window;
}

void Qel_Win::Append(leda::window* w) {
  window = w;
  WL.append(this);
}

void Qel_Win::Connect(leda::window* w, void (*about)(int), bool coordinates) {
  Append(w);
  WindowInit(w);
  if (!w) return;
  if (coordinates) w->set_coord_handler(WindowCoordinates);
  w->set_window_delete_handler(static_cast<void (*)(leda::window*)>(Qel_Win::Delete));
  w->set_redraw(WindowRedraw);
  w->set_redraw(WindowRectRedraw);
  w->button("About", 0, about ? about : AboutFromRecord);
  w->button("Update", id, static_cast<void (*)(int)>(Qel_Win::Button1));
  w->button("Close", id, static_cast<void (*)(int)>(Qel_Win::Delete));
}

void Qel_Win::Button1(int v) {
  WindowsMenuDisable();
  if (leda::list_item it = FindById(v)) {
    Qel_Win* obj = WL[it];
    Qel_WinCall call(obj);
    obj->Button1(obj->window);
  }
  WindowsMenuEnable();
}

void Qel_Win::Delete(int v) {
  if (is_disabled) return;
  if (leda::list_item it = FindById(v)) Qel_WinCall::Close(it, true);
}

void Qel_Win::Delete(leda::window* w) {
  if (is_disabled) return;
  if (leda::list_item it = FindByWindow(w)) Qel_WinCall::Close(it, true);
}

void WindowsDelete(int) {
  if (is_disabled) return;
  while (leda::list_item it = WL.first()) Qel_WinCall::Close(it, false);
}

void WindowRedraw(leda::window* w) {
  if (leda::list_item it = FindByWindow(w)) {
    Qel_Win* obj = WL[it];
    Qel_WinCall call(obj);
    obj->Draw(w);
  }
}

void WindowRectRedraw(leda::window* w, double, double, double, double) { WindowRedraw(w); }

void WindowCoordinates(leda::window* w, double x, double y) {
  if (leda::list_item it = FindByWindow(w)) {
    Qel_Win* obj = WL[it];
    Qel_WinCall call(obj);
    obj->ShowCoordinates(w, x, y);
  }
}

void WindowsMenuDisable() {
  if (is_disabled) return;
  for (Qel_Win* obj : WL)
    if (obj->Window()) obj->Window()->disable_panel(true);
  if (uidata_cpp.main_window) uidata_cpp.main_window->disable_panel(true);
  is_disabled = true;
}

void WindowsMenuEnable() {
  if (!is_disabled) return;
  for (Qel_Win* obj : WL)
    if (obj->Window()) obj->Window()->enable_panel();
  if (uidata_cpp.main_window) uidata_cpp.main_window->enable_panel();
  is_disabled = false;
}

bool WindowsMenuDisabled() { return is_disabled; }
