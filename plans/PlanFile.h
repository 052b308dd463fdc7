#pragma once
// Plan objects in the plan file: making a new one with a name unique in the plan, reading the
// objects a plan file lists, and writing one back into its section.
#include <string>
#include <string_view>
#include <vector>

#include "plans/PlanObject.h"

class TMemIniFile;
class TPlanGraphics;
class TGlobalTextProvider;

// Null for a type of 260 or more, and for a name another object of the plan has. A blank name
// gives the first free of "OBJ0", "OBJ1", ... The object lies on top, at (50, 50), sized for its type.
TMyOXR_Image* CreatePlanObject(TPlanObjects& objects, const TPlanGraphics& graphics, std::string_view name,
                               int32_t objectType);

// Reads the objects the plan's "OBJECTS" values name, in their order, into objects (which it
// empties first). Labels lie above the other objects. Nothing in the file changes: a section of a
// refused type, a value naming no section and a second value naming the same section are left
// where they are, the first and the last two each reported once in messages. The objects are not
// drawn yet. language gives the long type texts of objects without a name (null: none).
void ReadPlanObjects(const TMemIniFile& plan, TPlanObjects& objects, const TPlanGraphics& graphics,
                     TGlobalTextProvider* language, std::vector<std::string>* messages);

// Writes every key of the object's section (not "OBJECTS"). A text kept in the code page that has a
// character the code page cannot hold is written with "?" and named in messages. False when the
// plan or the object is null or a key could not be written.
bool SaveObjectToPlan(TMemIniFile* plan, const TMyOXR_Image* object, std::vector<std::string>* messages);
