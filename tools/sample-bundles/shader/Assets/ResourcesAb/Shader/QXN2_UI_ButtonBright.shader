Shader "QXN2/QXN2_UI_ButtonBright" {
  Properties { _MainTex ("Texture", 2D) = "white" {} _GlobalBrightness ("Brightness", Float) = 1 }
  SubShader { Tags { "Queue" = "Transparent" } Pass { Blend SrcAlpha OneMinusSrcAlpha } }
}
