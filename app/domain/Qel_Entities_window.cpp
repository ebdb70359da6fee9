// The material panel of the object at a point.
#include "app/domain/Qel_Entities.h"
#include "app/domain/Qel_Material.h"
#include "app/framework/message.h"

void Qel_Entities::MaterialDialog(const leda::point& p) const {
  bool ground = false;
  const int index = MaterialAt(p, &ground);
  // The ground test has to come before the index test: MaterialAt also answers -1 when the city
  // holds a ground object, and the message would then never appear.
  if (ground) {
    ErrorMessage(MESSAGE_ACKNOWLEDGE, "Sorry, for non-plane ground not implemented.");
    return;
  }
  if (index < 0) return;
  const auto& materials = Qel_Materials();
  const auto found = materials.find(index);
  if (found != materials.end())
    found->second.UiDialog();
  else
    Qel_Material(index).UiDialog();
}
