#include "platform/forms/FormPlacement.h"

namespace platform {

void KeepOnScreen(Form& form) {
  const ScreenCorrection to = KeepOnScreenCorrection(form.Left(), form.Top(), form.Width(), form.Height(),
                                                     form.Screen());
  if (to.left || to.top) form.Move(to.left.value_or(form.Left()), to.top.value_or(form.Top()));
}

void MoveToDialogPosition(Form& dialog, const Form& owner) {
  const Position at = DialogOpeningPosition(owner.Left(), owner.Top(), dialog.Screen().caption);
  dialog.Move(at.left, at.top);
}

}  // namespace platform
