/*
 * Keeps a reference to the CharactorRepresent on the same object, looked up once at creation.
 */
#include "presentation/CharactorRepresentCom.h"

#include "platform/engine/GameObject.h"
#include "presentation/CharactorRepresent.h"

namespace view {

void CharactorRepresentCom::OnCreated() {
  AgentBehavior::OnCreated();
  if (gameObject()) charactorRepresent = gameObject()->GetComponent<CharactorRepresent>();
}

}  // namespace view
