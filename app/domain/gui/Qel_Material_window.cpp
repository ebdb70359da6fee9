// The material panel.
#include "app/domain/Qel_Material.h"
#include "app/framework/Qel_Uidata.h"
#include "app/framework/gui/dialog.h"
#include "platform/leda/gui/window.h"

void Qel_Material::UiDialog() const {
  leda::panel p("Material Panel");
  for (const leda::string& line : PanelText()) p.text_item(line);
  p.button("&Ok");
  Qel_DialogScope scope(&p);
  // Without a main window the panel opens on its own. The result is ignored because Ok is the only
  // button and nothing is edited.
  if (uidata_cpp.main_window)
    p.open(*uidata_cpp.main_window);
  else
    p.open();
}
