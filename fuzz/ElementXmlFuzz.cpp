// XML element descriptions: the document, then the element tree, timelines, sequences and
// action links the factory builds from it, played for a few frames.
#include "FuzzSupport.h"

#include "ElementResources.h"
#include "framework/XMLDocument.h"
#include "graphics/factory/ElementFactory.h"

void fuzzSeeds(std::vector<std::string>& seeds)
{
    // The first seed's door has timeline 4, outside the ids 0 to 2 that `exercise` starts; the
    // AC_PLT action is what names it. "ghost" matches no element, so an action with a missing
    // target is covered too. The second seed has a sequence, both scaleX and Scale on one element,
    // and images on id 6, which has no atlas, and id 7, which is no texture.
    seeds = {
        R"(<FlashAnimation name="scene">
  <Timeline ID="1">
    <Action>AC_PLT,door,0,4@0+AC_SV,self,0,0@0+AC_D,self,0,0@1+AC_SV,ghost,0,1@0</Action>
  </Timeline>
  <BaseElement name="frame" width="40" height="30" anchor="CENTER" parentAnchor="BOTTOM RIGHT">
    <Image name="door" src="5" quadToDraw="3" Color="0.5,0.25,1,0.75" Rotation="45">
      <Timeline ID="4" loop="1">
        <Pos>0,0@0+100,50(3)@1+100,80@2</Pos>
        <Rotation>90@0.5</Rotation>
        <Color>1,0.5,0.25,1@0</Color>
        <Scale relative="1">2,2@0</Scale>
        <Skew>0.1,0.2@0.3</Skew>
      </Timeline>
    </Image>
  </BaseElement>
  <Button name="ignored"><Image name="hidden" src="5"/></Button>
</FlashAnimation>)",
        R"(<BaseElement name="root" x="1.5" y="-2" scaleX="2" Scale="4" visible="0" touchable="0">
  <Sequence ID="0"><Timeline><Pos>1,1@0.5</Pos></Timeline><Timeline><Action>AC_SV,self,0,1@0.3</Action></Timeline></Sequence>
  <Timeline ID="2" maxKeyFrames="3"><Action>AC_PLT,child,0,2@0</Action></Timeline>
  <Image name="child" src="6" quadToDraw="0"><Timeline ID="2" empty="1"/></Image>
  <Image name="stranger" src="7"/>
  <Text name="label" font="3" string="65536"/>
</BaseElement>)",
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once, on the first input; the factory and the resources then serve every later run.
    static ElementFactory* factory = [] {
        fuzz::ElementResources::install();
        return ElementFactory::alloc()->init();
    }();
    XMLDocument* document = fuzz::parseXml(data, size);
    if (!document)
        return 0;
    // A null root means the text did not parse. The document itself exists all the same and is
    // autoreleased, so this case must still reach endOfInput.
    if (document->root)
        fuzz::ElementResources::exercise(factory->generateElement(document->root));
    fuzz::endOfInput();
    return 0;
}
