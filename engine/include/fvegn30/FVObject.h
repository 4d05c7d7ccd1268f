// IFVObject: the base of every persisted object of the report engine. _ObjSave writes the object
// with its children to the current transfer output, _ObjLoad replaces the object's state with the
// next object of the current transfer input (IFolvoReport::_ObjSaveBegin, _ObjLoadBegin). Outside
// a transfer both return E_UNEXPECTED; _ObjLoad gives E_FAIL for text it cannot read.
#pragma once

#include "platform/com/Dispatch.h"

struct IFVObject : IDispatch {
    static constexpr IID iid = MakeGuid("FF2635B4-1875-4ACC-9942-6F3EAC32B579");
    using base_interface = IDispatch;

    virtual HRESULT _ObjSave() = 0;
    virtual HRESULT _ObjLoad() = 0;
};
