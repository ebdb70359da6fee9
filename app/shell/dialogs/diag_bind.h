// The settings a dialog edits, each bound once: Bind answers the local copy
// a panel item edits, loaded from the setting now and by Load (the panel's
// Reset), and written back by Store once the dialog's checks have passed.
// A flag kept as an int in a kernel record edits as a bool, a flag kept as
// a bool edits as a choice index, through the same conversion both ways.
// A setting with a value rule is bound through its configuration statement
// (BindRow), so that the dialog checks against the statement's range.
#pragma once
#include <memory>
#include <vector>

#include "app/framework/Qel_Statement.h"
#include "app/framework/Qel_Uidata.h"
#include "platform/leda/string.h"

class DiagBindings {
 public:
  // Lifecycle
  DiagBindings() = default;
  DiagBindings(const DiagBindings&) = delete;
  DiagBindings& operator=(const DiagBindings&) = delete;

  // The local copy of `setting`, as a Local; it lives as long as this
  // object.  Store writes the settings back in the order they were bound.
  template <typename Local, typename Setting>
  Local& Bind(Setting& setting) {
    auto b = std::make_unique<Binding<Local, Setting>>(setting);
    Local& local = b->local;
    bindings_.push_back(std::move(b));
    return local;
  }
  // The same for the setting the statement `st` stores into.
  template <typename Local>
  Local& BindRow(const Qel_Statement& st) {
    auto b = std::make_unique<RowBinding<Local>>(st);
    Local& local = b->local;
    bindings_.push_back(std::move(b));
    return local;
  }
  void Load() {
    for (auto& b : bindings_) b->Load();
  }
  void Store() const {
    for (const auto& b : bindings_) b->Store();
  }

 private:
  struct Base {
    virtual ~Base() = default;
    virtual void Load() = 0;
    virtual void Store() const = 0;
  };
  template <typename Local, typename Setting>
  struct Binding : Base {
    explicit Binding(Setting& s) : setting(s), local(static_cast<Local>(s)) {}
    void Load() override { local = static_cast<Local>(setting); }
    void Store() const override { setting = static_cast<Setting>(local); }
    Setting& setting;
    Local local;
  };
  template <typename Local>
  struct RowBinding : Base {
    explicit RowBinding(const Qel_Statement& s)
        : st(s), local(static_cast<Local>(s.Value(uidata_cpp))) {}
    void Load() override { local = static_cast<Local>(st.Value(uidata_cpp)); }
    void Store() const override { st.SetValue(uidata_cpp, static_cast<double>(local)); }
    const Qel_Statement& st;
    Local local;
  };
  std::vector<std::unique_ptr<Base>> bindings_;
};

// "<what> must be in range [low .. high]." for the range of `st`.
inline leda::string DiagRangeText(const char* what, const Qel_Statement& st) {
  return leda::string("%s must be in range [%.1f .. %.1f].", what, st.low, st.high);
}
